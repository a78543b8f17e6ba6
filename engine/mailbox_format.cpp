#include "mailbox_format.h"

#include <string_view>

#include "velmora/platform/ascii.h"

namespace velmora {

// Only the prefixes that begin with the first byte are tried: it is called
// at every block boundary that begins with R or D.
bool BeginsWithMessageStartPrefix(const char* text, std::size_t n) {
  if (n == 0) return false;
  const std::string_view piece(text, n);
  switch (platform::AsciiLower(text[0])) {
    case 'r':
      return platform::StartsWithIgnoringAsciiCase(piece, "Received:") ||
             platform::StartsWithIgnoringAsciiCase(piece, "Return-Path:");
    case 'd': return platform::StartsWithIgnoringAsciiCase(piece, "Date:");
    default: return false;
  }
}

}  // namespace velmora
