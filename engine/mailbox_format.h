// The Velmora mailbox file as the engine sees it (see docs/formats.md): a
// sequence of 512-byte blocks; a message starts at a block boundary with a
// header line "Received:", "Return-Path:" or "Date:" (ASCII case ignored);
// its lines end with CR LF, are dot-stuffed, and the line "." CR LF ends it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmora/platform/ascii.h"

namespace velmora {

inline constexpr std::uint64_t kBlockSize = 512;

// The longest message-start prefix, "Return-Path:".
inline constexpr std::size_t kLongestPrefix = 12;

// The end-of-message line.
inline constexpr char kEndLine[] = {'.', '\r', '\n'};
inline constexpr std::size_t kEndLineSize = sizeof kEndLine;

// True when the n bytes at text begin with a message-start prefix: the
// full comparison, which IsMessageStart makes only for a block whose first
// byte can begin one.
bool BeginsWithMessageStartPrefix(const char* text, std::size_t n);

// Whether a message-start prefix can begin with c: every prefix begins
// with R or D.
inline bool MayBeginMessageStart(char c) {
  const char first = platform::AsciiLower(c);
  return first == 'r' || first == 'd';
}

// True when the n bytes at text begin with a message-start prefix. Bytes
// beyond n are never looked at; fewer bytes than a prefix do not match it.
// Called at every block boundary, so most blocks are turned away by their
// first byte alone.
inline bool IsMessageStart(const char* text, std::size_t n) {
  return n != 0 && MayBeginMessageStart(text[0]) && BeginsWithMessageStartPrefix(text, n);
}

}  // namespace velmora
