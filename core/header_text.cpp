#include "velmora/core/header_text.h"

#include <optional>

#include "velmora/platform/ascii.h"
#include "velmora/platform/charset.h"

namespace velmora {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    const int v = Base64Value(c);
    if (v < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((buffer >> bits) & 0xff);
    }
  }
  return bytes;
}

std::optional<std::string> DecodeQ(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      bytes += ' ';
    } else if (text[i] == '=') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      bytes += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// One "=?charset?enc?text?=" at the start of text.
struct EncodedWord {
  std::size_t length = 0;  // of the whole word in the value
  std::string charset;     // as written, without a "*language" part
  std::string bytes;       // the decoded octets, still in charset
};

std::optional<EncodedWord> ReadEncodedWord(std::string_view text) {
  if (text.substr(0, 2) != "=?") return std::nullopt;
  const std::size_t q1 = text.find('?', 2);
  if (q1 == std::string_view::npos || q1 + 2 >= text.size() || text[q1 + 2] != '?') return std::nullopt;
  // Encoded text holds no "?", so the word ends at the next one: looking no
  // further keeps a value full of unfinished words linear to decode.
  const std::size_t end = text.find('?', q1 + 3);
  if (end == std::string_view::npos || end + 1 >= text.size() || text[end + 1] != '=') return std::nullopt;
  EncodedWord word;
  word.charset = std::string(text.substr(2, q1 - 2));
  if (const std::size_t star = word.charset.find('*'); star != std::string::npos) word.charset.resize(star);
  if (word.charset.empty()) return std::nullopt;
  const std::string_view encoded = text.substr(q1 + 3, end - q1 - 3);
  const char encoding = text[q1 + 1];
  std::optional<std::string> bytes;
  if (encoding == 'B' || encoding == 'b') bytes = DecodeBase64(encoded);
  if (encoding == 'Q' || encoding == 'q') bytes = DecodeQ(encoded);
  if (!bytes) return std::nullopt;
  word.bytes = std::move(*bytes);
  word.length = end + 2;
  return word;
}

// Whether text is UTF-8 (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      low = lead == 0xe0 ? 0xa0 : 0x80;
      high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      low = lead == 0xf0 ? 0x90 : 0x80;
      high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xbf)) return false;
    }
    i += length;
  }
  return true;
}

// Plain text between encoded words. Text with ISO-2022-JP escapes is
// converted, and text that is no UTF-8 but Shift_JIS (code page 932, as
// Japanese mail programs wrote headers unencoded); anything else is left
// alone.
std::string PlainText(std::string_view text) {
  std::string utf8;
  if (text.find('\x1b') != std::string_view::npos && platform::ConvertToUtf8("ISO-2022-JP", text, &utf8)) {
    return utf8;
  }
  if (!IsUtf8(text) && platform::ConvertToUtf8("CP932", text, &utf8)) return utf8;
  return std::string(text);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string DecodeHeaderText(std::string_view value) {
  std::string result;
  std::size_t plain_start = 0;
  // A run of encoded words in one character set waits here until it ends.
  std::string run_charset;
  std::string run_bytes;
  std::string run_raw;
  auto end_run = [&] {
    if (run_raw.empty()) return;
    std::string utf8;
    result += platform::ConvertToUtf8(run_charset, run_bytes, &utf8) ? utf8 : run_raw;
    run_charset.clear();
    run_bytes.clear();
    run_raw.clear();
  };

  std::size_t pos = 0;
  while (pos < value.size()) {
    const std::size_t start = value.find("=?", pos);
    if (start == std::string_view::npos) break;
    std::optional<EncodedWord> word = ReadEncodedWord(value.substr(start));
    if (!word) {
      pos = start + 2;
      continue;
    }
    const std::string_view between = value.substr(plain_start, start - plain_start);
    bool only_blanks = !run_raw.empty();
    for (const char c : between) only_blanks = only_blanks && IsBlank(c);
    if (!only_blanks) {
      end_run();
      result += PlainText(between);
    } else if (!platform::EqualsIgnoringAsciiCase(run_charset, word->charset)) {
      end_run();
    } else {
      run_raw += between;  // shown again should the run not convert
    }
    run_charset = word->charset;
    run_bytes += word->bytes;
    run_raw += value.substr(start, word->length);
    pos = plain_start = start + word->length;
  }
  end_run();
  result += PlainText(value.substr(plain_start));
  return result;
}

}  // namespace velmora
