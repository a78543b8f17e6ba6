#include "japanese_text.h"

#include "velmora/platform/ascii.h"

namespace velmora::platform {
namespace {

#include "cp932_table.inc"

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The character of a double-byte sequence, 0 when it has none.
char16_t DoubleByte(unsigned char lead, unsigned char trail) {
  if (!IsLeadByte(lead) || trail < 0x40 || trail > 0xFC) return 0;
  const int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F;
  return kCp932DoubleByte[row][trail - 0x40];
}

// JIS X 0208 row and cell (0x21-0x7E each) moved to their Shift_JIS bytes.
char16_t Jis0208(unsigned char j1, unsigned char j2) {
  const unsigned char lead = static_cast<unsigned char>(((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0));
  const unsigned char trail = static_cast<unsigned char>(j2 + ((j1 & 1) != 0 ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E));
  return DoubleByte(lead, trail);
}

constexpr std::string_view kShiftJisNames[] = {"shift_jis",  "shift-jis",   "sjis",  "x-sjis", "ms_kanji",
                                               "csshiftjis", "windows-31j", "cp932", "ms932"};
constexpr std::string_view kIso2022JpNames[] = {"iso-2022-jp", "csiso2022jp"};

}  // namespace

bool IsShiftJisName(std::string_view charset) {
  for (const std::string_view name : kShiftJisNames) {
    if (EqualsIgnoringAsciiCase(charset, name)) return true;
  }
  return false;
}

bool IsIso2022JpName(std::string_view charset) {
  for (const std::string_view name : kIso2022JpNames) {
    if (EqualsIgnoringAsciiCase(charset, name)) return true;
  }
  return false;
}

bool DecodeShiftJis(std::string_view bytes, std::string* utf8) {
  utf8->clear();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    char16_t c = b;
    if (IsLeadByte(b)) {
      if (i + 1 >= bytes.size()) return false;
      c = DoubleByte(b, static_cast<unsigned char>(bytes[++i]));
    } else if (b >= 0x80) {
      c = kCp932SingleByte[b - 0x80];
    }
    if (c == 0 && b != 0) return false;
    AppendUtf8(c, utf8);
  }
  return true;
}

bool DecodeIso2022Jp(std::string_view bytes, std::string* utf8) {
  enum class Set { kAscii, kKatakana, kJis0208 };
  Set set = Set::kAscii;
  utf8->clear();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B) {
      const std::string_view escape = bytes.substr(i + 1, 2);
      if (escape == "(B" || escape == "(J") {
        set = Set::kAscii;
      } else if (escape == "(I") {
        set = Set::kKatakana;
      } else if (escape == "$@" || escape == "$B") {
        set = Set::kJis0208;
      } else {
        return false;
      }
      i += 2;
    } else if (b >= 0x80) {
      return false;  // a seven-bit code
    } else if (set == Set::kAscii || b < 0x21 || b == 0x7F) {
      AppendUtf8(b, utf8);  // controls and blanks stand for themselves in every set
    } else if (set == Set::kKatakana) {
      if (b > 0x5F) return false;
      AppendUtf8(0xFF61 + (b - 0x21), utf8);
    } else {
      if (i + 1 >= bytes.size()) return false;
      const auto cell = static_cast<unsigned char>(bytes[++i]);
      if (cell < 0x21 || cell > 0x7E) return false;
      const char16_t c = Jis0208(b, cell);
      if (c == 0) return false;
      AppendUtf8(c, utf8);
    }
  }
  return true;
}

}  // namespace velmora::platform
