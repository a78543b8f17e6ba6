#include "from_line_search.h"

#include <cstdint>
#include <cstring>

#include "code_path.h"

#ifdef VELMORA_X86_VECTORS
#include <immintrin.h>
#endif

namespace velmora {
namespace {

bool MayStartFromLine(char c) { return c == '>' || c == 'F'; }

std::size_t FindPortable(const char* p, std::size_t n, bool line_start) {
  if (n == 0) return 0;
  if (line_start && MayStartFromLine(p[0])) return 0;
  const char* const end = p + n;
  for (const char* q = p;;) {
    const char* lf = static_cast<const char*>(std::memchr(q, '\n', static_cast<std::size_t>(end - q)));
    if (lf == nullptr || lf + 1 == end) return n;
    if (MayStartFromLine(lf[1])) return static_cast<std::size_t>(lf + 1 - p);
    q = lf + 1;
  }
}

#ifdef VELMORA_X86_VECTORS

// The vector loops test whole blocks and leave the rest (less than a block)
// to the portable loop, which knows from the byte before it whether it
// starts a line.
std::size_t FinishPortably(const char* p, std::size_t n, bool line_start, std::size_t done) {
  return done + FindPortable(p + done, n - done, done == 0 ? line_start : p[done - 1] == '\n');
}

__attribute__((target("avx2,bmi"))) std::size_t FindAvx2(const char* p, std::size_t n, bool line_start) {
  const __m256i lfs = _mm256_set1_epi8('\n');
  const __m256i quotes = _mm256_set1_epi8('>');
  const __m256i efs = _mm256_set1_epi8('F');
  std::uint32_t carry = line_start ? 1 : 0;
  std::size_t i = 0;
  for (; n - i >= 32; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const auto lf = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lfs)));
    const std::uint32_t hit = ((lf << 1) | carry) & static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
                                                        _mm256_cmpeq_epi8(v, quotes), _mm256_cmpeq_epi8(v, efs))));
    if (hit != 0) return i + _tzcnt_u32(hit);
    carry = lf >> 31;
  }
  return FinishPortably(p, n, line_start, i);
}

__attribute__((target("avx512f,avx512bw,bmi"))) std::size_t FindAvx512(const char* p, std::size_t n, bool line_start) {
  const __m512i lfs = _mm512_set1_epi8('\n');
  const __m512i quotes = _mm512_set1_epi8('>');
  const __m512i efs = _mm512_set1_epi8('F');
  std::uint64_t carry = line_start ? 1 : 0;
  std::size_t i = 0;
  for (; n - i >= 64; i += 64) {
    const __m512i v = _mm512_loadu_si512(p + i);
    const std::uint64_t lf = _mm512_cmpeq_epi8_mask(v, lfs);
    const std::uint64_t hit =
        ((lf << 1) | carry) & (_mm512_cmpeq_epi8_mask(v, quotes) | _mm512_cmpeq_epi8_mask(v, efs));
    if (hit != 0) return i + _tzcnt_u64(hit);
    carry = lf >> 63;
  }
  return FinishPortably(p, n, line_start, i);
}

#endif

}  // namespace

std::size_t FindPossibleFromLine(const char* p, std::size_t n, bool line_start) {
#ifdef VELMORA_X86_VECTORS
  switch (ActiveCodePath()) {
    case CodePath::kAvx512: return FindAvx512(p, n, line_start);
    case CodePath::kAvx2: return FindAvx2(p, n, line_start);
    case CodePath::kPortable: break;
  }
#endif
  return FindPortable(p, n, line_start);
}

}  // namespace velmora
