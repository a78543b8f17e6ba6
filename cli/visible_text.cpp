#include "visible_text.h"

#include <cctype>

#include <cstdio>
#include <ostream>

#include "cli.h"

namespace velmora::cli {
namespace {

// The length of the valid UTF-8 sequence at text[i] and its code point, or
// 0 when the byte there does not begin one (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t* code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t min = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, min = 0x80, *code = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, min = 0x800, *code = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, min = 0x10000, *code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    *code = (*code << 6) | (byte(i + k) & 0x3f);
  }
  if (*code < min || *code > 0x10ffff || (*code >= 0xd800 && *code <= 0xdfff)) return 0;
  return length;
}

bool IsEscapedCodePoint(char32_t code) {
  return (code >= 0x80 && code <= 0x9f) || (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

// Whether the character at text[i] is shown as an escape.
bool IsShownAsEscape(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return c < 0x20 || c == 0x7f;
  char32_t code = 0;
  return DecodeUtf8(text, i, &code) == 0 || IsEscapedCodePoint(code);
}

// Whether the `count` characters from text[from] are hexadecimal digits.
bool HexDigitsAt(std::string_view text, std::size_t from, std::size_t count) {
  if (text.size() - from < count) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// Whether a backslash followed by text[next...] could be read as the start
// of an escape shown here: where the backslashes from it on are followed
// by an "x" and two hexadecimal digits ("\x1b"), a "u" and four
// ("\u202e"), a character shown as an escape, or the end of the text.
// Only such backslashes are shown doubled (every one of their run, so that
// the run's last cannot pair with the escape), so that Windows paths
// (C:\users\public, C:\temp\x.txt) and device names (\\.\nul) stay as
// they are.
bool CouldReadAsEscape(std::string_view text, std::size_t next) {
  while (next < text.size() && text[next] == '\\') ++next;
  if (next >= text.size()) return true;
  const char c = text[next];
  return (c == 'x' && HexDigitsAt(text, next + 1, 2)) || (c == 'u' && HexDigitsAt(text, next + 1, 4)) ||
         IsShownAsEscape(text, next);
}

void AppendEscape(std::string* out, const char* format, unsigned value) {
  char escape[16];
  std::snprintf(escape, sizeof escape, format, value);
  *out += escape;
}

}  // namespace

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == '\\') {
        out += CouldReadAsEscape(text, i + 1) ? "\\\\" : "\\";
      } else if (c < 0x20 || c == 0x7f) {
        AppendEscape(&out, "\\x%02x", c);
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, i, &code);
    if (length == 0) {
      AppendEscape(&out, "\\x%02x", c);
      ++i;
    } else {
      if (IsEscapedCodePoint(code)) {
        AppendEscape(&out, "\\u%04x", static_cast<unsigned>(code));
      } else {
        out.append(text.substr(i, length));
      }
      i += length;
    }
  }
  return out;
}

void ReportLine(std::ostream& err, std::string_view text) { err << kProgram << ": " << VisibleText(text) << "\n"; }

}  // namespace velmora::cli
