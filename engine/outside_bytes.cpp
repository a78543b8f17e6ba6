#include "outside_bytes.h"

#include <cstdint>

#include "code_path.h"

#ifdef VELMORA_X86_VECTORS
#include <immintrin.h>
#endif

namespace velmora {
namespace {

const char* FindLineEndOrNulPortable(const char* p, const char* end) {
  while (p < end && *p != '\n' && *p != '\0') ++p;
  return p;
}

bool IsPrefixLead(char c) {
  const char lower = static_cast<char>(c | 0x20);
  return lower == 'r' || lower == 'd';
}

const char* FindPrefixLeadPortable(const char* p, const char* end) {
  while (p < end && !IsPrefixLead(*p)) ++p;
  return p;
}

#ifdef VELMORA_X86_VECTORS

// Setting bit 0x20 folds the ASCII capitals R and D onto r and d (and no
// other byte onto them).
__attribute__((target("avx2,bmi"))) const char* FindPrefixLeadAvx2(const char* p, const char* end) {
  const __m256i fold = _mm256_set1_epi8(0x20);
  const __m256i rs = _mm256_set1_epi8('r');
  const __m256i ds = _mm256_set1_epi8('d');
  for (; end - p >= 32; p += 32) {
    const __m256i v = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), fold);
    const auto hits = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, rs), _mm256_cmpeq_epi8(v, ds))));
    if (hits != 0) return p + _tzcnt_u32(hits);
  }
  return FindPrefixLeadPortable(p, end);
}

__attribute__((target("avx512f,avx512bw,bmi"))) const char* FindPrefixLeadAvx512(const char* p, const char* end) {
  const __m512i fold = _mm512_set1_epi8(0x20);
  const __m512i rs = _mm512_set1_epi8('r');
  const __m512i ds = _mm512_set1_epi8('d');
  for (; end - p >= 64; p += 64) {
    const __m512i v = _mm512_or_si512(_mm512_loadu_si512(p), fold);
    const std::uint64_t hits = _mm512_cmpeq_epi8_mask(v, rs) | _mm512_cmpeq_epi8_mask(v, ds);
    if (hits != 0) return p + _tzcnt_u64(hits);
  }
  return FindPrefixLeadPortable(p, end);
}

__attribute__((target("avx2,bmi"))) const char* FindLineEndOrNulAvx2(const char* p, const char* end) {
  const __m256i lfs = _mm256_set1_epi8('\n');
  const __m256i nuls = _mm256_setzero_si256();
  for (; end - p >= 32; p += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const auto hits = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, lfs), _mm256_cmpeq_epi8(v, nuls))));
    if (hits != 0) return p + _tzcnt_u32(hits);
  }
  return FindLineEndOrNulPortable(p, end);
}

__attribute__((target("avx512f,avx512bw,bmi"))) const char* FindLineEndOrNulAvx512(const char* p, const char* end) {
  const __m512i lfs = _mm512_set1_epi8('\n');
  for (; end - p >= 64; p += 64) {
    const __m512i v = _mm512_loadu_si512(p);
    // A byte is NUL where testing it against itself finds no bit.
    const std::uint64_t hits = _mm512_cmpeq_epi8_mask(v, lfs) | _mm512_testn_epi8_mask(v, v);
    if (hits != 0) return p + _tzcnt_u64(hits);
  }
  return FindLineEndOrNulPortable(p, end);
}

#endif

}  // namespace

const char* FindLineEndOrNul(const char* p, const char* end) {
#ifdef VELMORA_X86_VECTORS
  switch (ActiveCodePath()) {
    case CodePath::kAvx512: return FindLineEndOrNulAvx512(p, end);
    case CodePath::kAvx2: return FindLineEndOrNulAvx2(p, end);
    case CodePath::kPortable: break;
  }
#endif
  return FindLineEndOrNulPortable(p, end);
}

const char* FindPrefixLead(const char* p, const char* end) {
#ifdef VELMORA_X86_VECTORS
  switch (ActiveCodePath()) {
    case CodePath::kAvx512: return FindPrefixLeadAvx512(p, end);
    case CodePath::kAvx2: return FindPrefixLeadAvx2(p, end);
    case CodePath::kPortable: break;
  }
#endif
  return FindPrefixLeadPortable(p, end);
}

}  // namespace velmora
