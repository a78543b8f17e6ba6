// ASCII case folding, the one rule for every comparison of header names,
// message-start prefixes, character-set names, month names and file
// extensions. Only the letters A to Z and a to z are folded, never by the
// system's locale: bytes of other encodings (Shift_JIS, UTF-8) must never
// match an ASCII letter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace velmora::platform {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// AsciiLower of each of the eight bytes in word. Bytes of 0x80 and above
// stay as they are, however their low seven bits look.
constexpr std::uint64_t AsciiLowerWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = ~std::uint64_t{0} / 255;
  const std::uint64_t low = word & (kOnes * 0x7f);
  const std::uint64_t from_a = low + kOnes * (0x80 - 'A');      // high bit: at least 'A'
  const std::uint64_t past_z = low + kOnes * (0x80 - 'Z' - 1);  // high bit: past 'Z'
  const std::uint64_t upper = from_a & ~past_z & ~word & (kOnes * 0x80);
  return word | (upper >> 2);
}

// Names are compared by the million (header fields, message starts): eight
// bytes at a time where there are eight.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const auto word_at = [](std::string_view s, std::size_t i) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, sizeof word);
    return word;
  };
  if (n >= 8) {
    // Whole words, the last one overlapping the one before it where the
    // size is no multiple of eight.
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (AsciiLowerWord(word_at(a, i)) != AsciiLowerWord(word_at(b, i))) return false;
    }
    return AsciiLowerWord(word_at(a, n - 8)) == AsciiLowerWord(word_at(b, n - 8));
  }
  if (n >= 4) {
    // The first four bytes and the last four (overlapping below eight), as
    // one word.
    const auto quads_of = [n](std::string_view s) {
      std::uint32_t first;
      std::uint32_t last;
      std::memcpy(&first, s.data(), sizeof first);
      std::memcpy(&last, s.data() + n - 4, sizeof last);
      return std::uint64_t{first} | std::uint64_t{last} << 32;
    };
    return AsciiLowerWord(quads_of(a)) == AsciiLowerWord(quads_of(b));
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

inline bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

inline bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace velmora::platform
