// The digest that tells one message's bytes from another's: FNV-1a, 64
// bits. Maildir names carry it, and an eml folder's files are checked by it
// against what an export would write.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

inline constexpr std::uint64_t kDigestStart = 0xcbf29ce484222325;

// The digest of what `digest` was taken of, followed by bytes.
inline std::uint64_t DigestOn(std::uint64_t digest, std::string_view bytes) {
  for (const char c : bytes) digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  return digest;
}

}  // namespace velmora
