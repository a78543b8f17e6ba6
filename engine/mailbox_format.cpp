#include "mailbox_format.h"

#include <string_view>

namespace velmora {
namespace {

constexpr std::string_view kPrefixes[] = {"Received:", "Return-Path:", "Date:"};

// Folds only ASCII letters: the header names are ASCII, and bytes of other
// encodings must never match them.
constexpr char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithFolded(const char* text, std::size_t n, std::string_view prefix) {
  if (n < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (FoldAscii(text[k]) != FoldAscii(prefix[k])) return false;
  }
  return true;
}

}  // namespace

bool IsMessageStartSlow(const char* text, std::size_t n) {
  for (std::string_view prefix : kPrefixes) {
    if (StartsWithFolded(text, n, prefix)) return true;
  }
  return false;
}

}  // namespace velmora
