#include "text_scan.h"

#include <cstdint>
#include <cstring>

#include "code_path.h"

#ifdef VELMORA_X86_VECTORS
#include <immintrin.h>
#endif

namespace velmora {
namespace {

const char* FindLineStartDotPortable(const char* p, const char* end, bool line_start) {
  const char* const begin = p;
  while (p < end) {
    const char* dot = static_cast<const char*>(std::memchr(p, '.', static_cast<std::size_t>(end - p)));
    if (dot == nullptr) return end;
    if (dot == begin ? line_start : dot[-1] == '\n') return dot;
    p = dot + 1;
  }
  return end;
}

bool MayNeedQuote(char c) { return c == '>' || c == 'F'; }

MboxrdRun ConvertMboxrdPortable(const char* in, std::size_t n, bool line_start, char* out) {
  const char* p = in;
  const char* const end = in + n;
  char* o = out;
  bool at_start = line_start;
  while (p < end) {
    if (at_start && MayNeedQuote(*p)) break;
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (lf == nullptr) {
      std::size_t len = static_cast<std::size_t>(end - p);
      if (p[len - 1] == '\r') --len;  // its LF may come with the next bytes
      std::memcpy(o, p, len);
      o += len;
      p += len;
      at_start = false;
      break;
    }
    std::size_t len = static_cast<std::size_t>(lf - p);
    if (len > 0 && lf[-1] == '\r') --len;
    std::memcpy(o, p, len);
    o += len;
    *o++ = '\n';
    p = lf + 1;
    at_start = true;
  }
  return {static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), at_start};
}

#ifdef VELMORA_X86_VECTORS

// The rest of a conversion that a vector loop took as far as p (in) and o
// (out).
MboxrdRun FinishPortably(const char* in, std::size_t n, bool line_start, char* out, const char* p, char* o) {
  MboxrdRun rest =
      ConvertMboxrdPortable(p, n - static_cast<std::size_t>(p - in), p == in ? line_start : p[-1] == '\n', o);
  rest.consumed += static_cast<std::size_t>(p - in);
  rest.produced += static_cast<std::size_t>(o - out);
  return rest;
}

// The vector loops handle whole blocks while a block and the one after it
// are in the data (the CR test and the closing-up loads read ahead), and
// leave the rest to the portable loop, which starts from the same state.

__attribute__((target("avx2,bmi,bmi2"))) const char* FindLineStartDotAvx2(const char* p, const char* end,
                                                                          bool line_start) {
  const __m256i dots = _mm256_set1_epi8('.');
  const __m256i lfs = _mm256_set1_epi8('\n');
  std::uint32_t carry = line_start ? 1 : 0;
  const char* const begin = p;
  while (end - p >= 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const auto lf = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lfs)));
    const auto dot = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, dots)));
    const std::uint32_t hit = dot & ((lf << 1) | carry);
    if (hit != 0) return p + _tzcnt_u32(hit);
    carry = lf >> 31;
    p += 32;
  }
  return FindLineStartDotPortable(p, end, p == begin ? line_start : p[-1] == '\n');
}

__attribute__((target("avx512f,avx512bw,bmi,bmi2"))) const char* FindLineStartDotAvx512(const char* p, const char* end,
                                                                                        bool line_start) {
  const __m512i dots = _mm512_set1_epi8('.');
  const __m512i lfs = _mm512_set1_epi8('\n');
  std::uint64_t carry = line_start ? 1 : 0;
  const char* const begin = p;
  while (end - p >= 64) {
    const __m512i v = _mm512_loadu_si512(p);
    const std::uint64_t lf = _mm512_cmpeq_epi8_mask(v, lfs);
    const std::uint64_t hit = _mm512_cmpeq_epi8_mask(v, dots) & ((lf << 1) | carry);
    if (hit != 0) return p + _tzcnt_u64(hit);
    carry = lf >> 63;
    p += 64;
  }
  return FindLineStartDotPortable(p, end, p == begin ? line_start : p[-1] == '\n');
}

// Each block is stored whole; every CR before LF is then closed up by
// storing the rest of the block again one byte further left.
__attribute__((target("avx2,bmi,bmi2"))) MboxrdRun ConvertMboxrdAvx2(const char* in, std::size_t n, bool line_start,
                                                                     char* out) {
  const __m256i crs = _mm256_set1_epi8('\r');
  const __m256i lfs = _mm256_set1_epi8('\n');
  const __m256i quotes = _mm256_set1_epi8('>');
  const __m256i efs = _mm256_set1_epi8('F');
  const char* p = in;
  const char* const end = in + n;
  char* o = out;
  std::uint32_t carry = line_start ? 1 : 0;
  while (end - p >= 64) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    const auto lf = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lfs)));
    std::uint32_t drop = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, crs))) &
                         static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(next, lfs)));
    const std::uint32_t starts = (lf << 1) | carry;
    const std::uint32_t quote = starts & static_cast<std::uint32_t>(_mm256_movemask_epi8(
                                             _mm256_or_si256(_mm256_cmpeq_epi8(v, quotes), _mm256_cmpeq_epi8(v, efs))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
    const unsigned take = quote != 0 ? _tzcnt_u32(quote) : 32;
    if (take < 32) drop &= (std::uint32_t{1} << take) - 1;
    unsigned dropped = 0;
    for (; drop != 0; drop &= drop - 1, ++dropped) {
      const unsigned k = _tzcnt_u32(drop);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + k - dropped),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 1)));
    }
    o += take - dropped;
    p += take;
    if (quote != 0) return {static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), true};
    carry = lf >> 31;
  }
  return FinishPortably(in, n, line_start, out, p, o);
}

__attribute__((target("avx512f,avx512bw,bmi,bmi2"))) MboxrdRun ConvertMboxrdAvx512(const char* in, std::size_t n,
                                                                                   bool line_start, char* out) {
  const __m512i crs = _mm512_set1_epi8('\r');
  const __m512i lfs = _mm512_set1_epi8('\n');
  const __m512i quotes = _mm512_set1_epi8('>');
  const __m512i efs = _mm512_set1_epi8('F');
  const char* p = in;
  const char* const end = in + n;
  char* o = out;
  std::uint64_t carry = line_start ? 1 : 0;
  while (end - p >= 128) {
    const __m512i v = _mm512_loadu_si512(p);
    const std::uint64_t lf = _mm512_cmpeq_epi8_mask(v, lfs);
    std::uint64_t drop = _mm512_cmpeq_epi8_mask(v, crs) & _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + 1), lfs);
    const std::uint64_t quote =
        ((lf << 1) | carry) & (_mm512_cmpeq_epi8_mask(v, quotes) | _mm512_cmpeq_epi8_mask(v, efs));
    _mm512_storeu_si512(o, v);
    const unsigned take = quote != 0 ? static_cast<unsigned>(_tzcnt_u64(quote)) : 64;
    if (take < 64) drop &= (std::uint64_t{1} << take) - 1;
    unsigned dropped = 0;
    for (; drop != 0; drop &= drop - 1, ++dropped) {
      const auto k = static_cast<unsigned>(_tzcnt_u64(drop));
      _mm512_storeu_si512(o + k - dropped, _mm512_loadu_si512(p + k + 1));
    }
    o += take - dropped;
    p += take;
    if (quote != 0) return {static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), true};
    carry = lf >> 63;
  }
  return FinishPortably(in, n, line_start, out, p, o);
}

#endif

}  // namespace

const char* FindLineStartDot(const char* p, const char* end, bool line_start) {
#ifdef VELMORA_X86_VECTORS
  switch (ActiveCodePath()) {
    case CodePath::kAvx512: return FindLineStartDotAvx512(p, end, line_start);
    case CodePath::kAvx2: return FindLineStartDotAvx2(p, end, line_start);
    case CodePath::kPortable: break;
  }
#endif
  return FindLineStartDotPortable(p, end, line_start);
}

MboxrdRun ConvertMboxrdRun(const char* in, std::size_t n, bool line_start, char* out) {
#ifdef VELMORA_X86_VECTORS
  switch (ActiveCodePath()) {
    case CodePath::kAvx512: return ConvertMboxrdAvx512(in, n, line_start, out);
    case CodePath::kAvx2: return ConvertMboxrdAvx2(in, n, line_start, out);
    case CodePath::kPortable: break;
  }
#endif
  return ConvertMboxrdPortable(in, n, line_start, out);
}

}  // namespace velmora
