#include "mailbox_format.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "velmora/platform/ascii.h"

namespace velmora {

namespace {

// The first eight bytes at text as one word, the first byte lowest, as the
// constants below spell them.
std::uint64_t FirstWord(const char* text) {
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

constexpr std::uint64_t Spelled(std::string_view bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return word;
}

}  // namespace

// Called at every block boundary that begins with R or D. Where sixteen
// bytes are there, the three prefixes are told apart by two words folded
// to lower case; else only the prefixes that begin with the first byte are
// tried.
bool BeginsWithMessageStartPrefix(const char* text, std::size_t n) {
  if (n >= 16) {
    const std::uint64_t first = platform::AsciiLowerWord(FirstWord(text));
    const std::uint64_t second = platform::AsciiLowerWord(FirstWord(text + 8));
    if (first == Spelled("received")) return (second & 0xff) == Spelled(":");
    if (first == Spelled("return-p")) return (second & 0xffffffff) == Spelled("ath:");
    return (first & 0xffffffffff) == Spelled("date:");
  }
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
