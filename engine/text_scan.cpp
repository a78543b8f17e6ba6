#include "text_scan.h"

#include <cstdint>
#include <cstring>

#include "code_path.h"
#include "mailbox_format.h"

#ifdef VELMORA_X86_VECTORS
#include <immintrin.h>
#endif

namespace velmora {

FromQuote QuoteOfLine(const char* line, std::size_t n) {
  constexpr char kFrom[] = "From ";
  std::size_t i = 0;
  while (i < n && line[i] == '>') ++i;
  for (std::size_t j = 0; j + 1 < sizeof kFrom; ++j, ++i) {
    if (i >= n) return FromQuote::kNotYetKnown;
    if (line[i] != kFrom[j]) return FromQuote::kNo;
  }
  return FromQuote::kYes;
}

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

UnstuffRun UnstuffPortable(const char* in, std::size_t n, const char* readable_end, bool line_start, char* out) {
  const char* p = in;
  const char* const end = in + n;
  char* o = out;
  while (p < end) {
    const char* dot = FindLineStartDotPortable(p, end, p == in ? line_start : false);
    std::memcpy(o, p, static_cast<std::size_t>(dot - p));
    o += dot - p;
    p = dot;
    if (dot == end) break;
    if (readable_end - dot >= static_cast<std::ptrdiff_t>(kEndLineSize) &&
        std::memcmp(dot, kEndLine, kEndLineSize) == 0) {
      return {static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), true};
    }
    ++p;
  }
  return {static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), false};
}

// The first byte of [p, end) that follows a NUL (nul_before: the byte
// before p is one) and may begin a message start, or end. A run of NULs
// is filler, and only the byte after it counts.
const char* FindBehindNul(const char* p, const char* end, bool nul_before) {
  if (!nul_before) p = static_cast<const char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)));
  while (p != nullptr) {
    while (p < end && *p == '\0') ++p;
    if (p == end || MayBeginMessageStart(*p)) return p;
    p = static_cast<const char*>(std::memchr(p + 1, '\0', static_cast<std::size_t>(end - p - 1)));
  }
  return end;
}

// UnstuffPortable, stopping behind a NUL too.
UnstuffRun UnstuffPortableBehindNul(const char* in, std::size_t n, const char* readable_end, bool line_start, char* out,
                                    bool nul_before) {
  const char* const behind = FindBehindNul(in, in + n, nul_before);
  UnstuffRun run = UnstuffPortable(in, static_cast<std::size_t>(behind - in), readable_end, line_start, out);
  run.behind_nul = !run.end_line && behind != in + n;
  return run;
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

// Stores the block v (the bytes at p) at o without the bytes whose bits
// are set in drop: v is stored whole, then for each dropped byte the rest
// of the block again, one byte further left. Returns how many were dropped.
__attribute__((target("avx2,bmi,bmi2"))) unsigned StoreDropping(char* o, const char* p, __m256i v, std::uint32_t drop) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
  unsigned dropped = 0;
  for (; drop != 0; drop &= drop - 1, ++dropped) {
    const unsigned k = _tzcnt_u32(drop);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + k - dropped),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 1)));
  }
  return dropped;
}

__attribute__((target("avx512f,avx512bw,bmi,bmi2"))) unsigned StoreDropping(char* o, const char* p, __m512i v,
                                                                            std::uint64_t drop) {
  _mm512_storeu_si512(o, v);
  unsigned dropped = 0;
  for (; drop != 0; drop &= drop - 1, ++dropped) {
    const auto k = static_cast<unsigned>(_tzcnt_u64(drop));
    _mm512_storeu_si512(o + k - dropped, _mm512_loadu_si512(p + k + 1));
  }
  return dropped;
}

template <bool kStopBehindNul>
UnstuffRun FinishUnstuffPortably(const char* in, std::size_t n, const char* readable_end, bool line_start, char* out,
                                 const char* p, char* o) {
  const std::size_t left = n - static_cast<std::size_t>(p - in);
  const bool at_line_start = p == in ? line_start : p[-1] == '\n';
  UnstuffRun rest = kStopBehindNul
                        ? UnstuffPortableBehindNul(p, left, readable_end, at_line_start, o, p != in && p[-1] == '\0')
                        : UnstuffPortable(p, left, readable_end, at_line_start, o);
  rest.consumed += static_cast<std::size_t>(p - in);
  rest.produced += static_cast<std::size_t>(o - out);
  return rest;
}

// Of the bits of `behind` (bytes that follow a NUL, in a block at p), those
// whose byte may begin a message start.
template <typename Mask>
Mask MayBeginStarts(const char* p, Mask behind) {
  Mask kept = 0;
  for (; behind != 0; behind &= behind - 1) {
    const Mask bit = behind & (~behind + 1);
    if (MayBeginMessageStart(p[__builtin_ctzll(bit)])) kept |= bit;
  }
  return kept;
}

// With kStopBehindNul, a block with a NUL also looks for a byte behind
// one, the byte after the block too, so that a block without a NUL passes
// with one comparison and a test more.
template <bool kStopBehindNul>
__attribute__((target("avx2,bmi,bmi2"))) UnstuffRun UnstuffAvx2(const char* in, std::size_t n, const char* readable_end,
                                                                bool line_start, char* out) {
  const __m256i dots = _mm256_set1_epi8('.');
  const __m256i crs = _mm256_set1_epi8('\r');
  const __m256i lfs = _mm256_set1_epi8('\n');
  const __m256i nuls = _mm256_setzero_si256();
  const char* p = in;
  const char* const end = in + n;
  char* o = out;
  std::uint32_t carry = line_start ? 1 : 0;
  while (end - p >= 64) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const auto lf = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lfs)));
    const std::uint32_t stuffed =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, dots))) & ((lf << 1) | carry);
    carry = lf >> 31;
    const __m256i nul_bytes = _mm256_cmpeq_epi8(v, nuls);
    if (stuffed == 0 && (!kStopBehindNul || _mm256_testz_si256(nul_bytes, nul_bytes) != 0)) [[likely]] {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
      o += 32;
      p += 32;
      continue;
    }
    const std::uint32_t ends =
        stuffed &
        static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), crs))) &
        static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2)), lfs)));
    if (kStopBehindNul && _mm256_testz_si256(nul_bytes, nul_bytes) == 0) {
      // Bit 32 is the byte after the block.
      const auto nul = std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(nul_bytes))};
      const std::uint64_t stops = ends | MayBeginStarts(p, (nul << 1) & ~nul);
      if (stops != 0) {
        const auto take = static_cast<unsigned>(_tzcnt_u64(stops));
        const std::uint32_t before = take < 32 ? stuffed & ((std::uint32_t{1} << take) - 1) : stuffed;
        o += take - StoreDropping(o, p, v, before);
        p += take;
        const bool end_line = (std::uint64_t{ends} >> take & 1) != 0;
        return {static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), end_line, !end_line};
      }
    }
    const unsigned take = ends != 0 ? _tzcnt_u32(ends) : 32;
    const unsigned dropped = StoreDropping(o, p, v, take < 32 ? stuffed & ((std::uint32_t{1} << take) - 1) : stuffed);
    o += take - dropped;
    p += take;
    if (ends != 0) return {static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), true};
  }
  return FinishUnstuffPortably<kStopBehindNul>(in, n, readable_end, line_start, out, p, o);
}

template <bool kStopBehindNul>
__attribute__((target("avx512f,avx512bw,bmi,bmi2"))) UnstuffRun UnstuffAvx512(const char* in, std::size_t n,
                                                                              const char* readable_end, bool line_start,
                                                                              char* out) {
  const __m512i dots = _mm512_set1_epi8('.');
  const __m512i crs = _mm512_set1_epi8('\r');
  const __m512i lfs = _mm512_set1_epi8('\n');
  const __m512i nuls = _mm512_setzero_si512();
  const char* p = in;
  const char* const end = in + n;
  char* o = out;
  std::uint64_t carry = line_start ? 1 : 0;
  std::uint64_t nul_carry = 0;
  while (end - p >= 128) {
    const __m512i v = _mm512_loadu_si512(p);
    const std::uint64_t lf = _mm512_cmpeq_epi8_mask(v, lfs);
    const std::uint64_t stuffed = _mm512_cmpeq_epi8_mask(v, dots) & ((lf << 1) | carry);
    carry = lf >> 63;
    std::uint64_t nul = 0;
    if constexpr (kStopBehindNul) nul = _mm512_cmpeq_epi8_mask(v, nuls);
    if ((stuffed | nul | nul_carry) == 0) {
      _mm512_storeu_si512(o, v);
      o += 64;
      p += 64;
      continue;
    }
    const std::uint64_t ends = stuffed & _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + 1), crs) &
                               _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + 2), lfs);
    std::uint64_t stops = ends;
    if (kStopBehindNul && (nul | nul_carry) != 0) {
      stops |= MayBeginStarts(p, ((nul << 1) | nul_carry) & ~nul);
      nul_carry = nul >> 63;
    }
    const unsigned take = stops != 0 ? static_cast<unsigned>(_tzcnt_u64(stops)) : 64;
    const unsigned dropped = StoreDropping(o, p, v, take < 64 ? stuffed & ((std::uint64_t{1} << take) - 1) : stuffed);
    o += take - dropped;
    p += take;
    if (stops != 0) {
      const bool end_line = (ends >> take & 1) != 0;
      return {static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), end_line, !end_line};
    }
  }
  return FinishUnstuffPortably<kStopBehindNul>(in, n, readable_end, line_start, out, p, o);
}

// One block of the conversion below: the bytes at p, read from block (p
// itself, or a copy with zeros after the last byte), with `left` bytes
// from p to the end. Moves p and o past what it takes; returns false when
// the run stops at a line start the bytes leave undecided.
template <bool kQuote>
__attribute__((target("avx2,bmi,bmi2"), always_inline)) inline bool ConvertBlockAvx2(const char* block,
                                                                                     std::size_t left, const char*& p,
                                                                                     char*& o, std::uint32_t& carry) {
  const __m256i lfs = _mm256_set1_epi8('\n');
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const auto lf = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lfs)));
  std::uint32_t drop = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')))) &
                       static_cast<std::uint32_t>(_mm256_movemask_epi8(
                           _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 1)), lfs)));
  std::uint32_t candidates = 0;
  if constexpr (kQuote) {
    candidates = ((lf << 1) | carry) &
                 static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
                     _mm256_cmpeq_epi8(v, _mm256_set1_epi8('>')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('F')))));
  }
  if (candidates == 0 && left >= 32) [[likely]] {
    o += 32 - StoreDropping(o, block, v, drop);
    p += 32;
    carry = lf >> 31;
    return true;
  }
  // The first candidate that is quoted, or that the bytes here leave undecided.
  FromQuote decided = FromQuote::kNo;
  for (; candidates != 0; candidates &= candidates - 1) {
    const unsigned k = _tzcnt_u32(candidates);
    decided = QuoteOfLine(p + k, left - k);
    if (decided != FromQuote::kNo) break;
  }
  const unsigned whole = left < 32 ? static_cast<unsigned>(left) : 32;
  const unsigned take = candidates != 0 ? _tzcnt_u32(candidates) : whole;
  if (take < 32) drop &= (std::uint32_t{1} << take) - 1;
  o += take - StoreDropping(o, block, v, drop);
  p += take;
  if (candidates == 0) {
    carry = lf >> 31;
    return true;
  }
  if (decided == FromQuote::kNotYetKnown) return false;
  // Quoted: the line goes on from here, its start decided.
  *o++ = '>';
  carry = 0;
  return true;
}

// The CRs before LF are dropped from each block, and with kQuote a line
// start that may need quoting is decided where it lies (most are a
// header's "From:"). The last bytes, fewer than a block and the one after
// it, are copied into a block of zeros of its own, so that a short run
// (most of a small message) stays in the loop: a zero is neither CR, LF,
// ">" nor "F".
template <bool kQuote>
__attribute__((target("avx2,bmi,bmi2"))) MboxrdRun ConvertMboxrdAvx2(const char* in, std::size_t n, bool line_start,
                                                                     char* out) {
  const char* p = in;
  const char* const end = in + n;
  char* o = out;
  std::uint32_t carry = line_start ? 1 : 0;
  const auto stopped = [&] {
    return MboxrdRun{static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), true};
  };
  while (end - p >= 64) {
    if (!ConvertBlockAvx2<kQuote>(p, static_cast<std::size_t>(end - p), p, o, carry)) return stopped();
  }
  if (p < end) {
    char last[128];
    const __m256i zeros = _mm256_setzero_si256();
    const char* last_from = p;
    if (n >= 64) {
      // The last 64 bytes of the run, read where they lie.
      last_from = end - 64;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(last),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last_from)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(last + 32),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last_from + 32)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(last + 64), zeros);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(last + 96), zeros);
    } else {
      for (std::size_t at = 0; at < sizeof last; at += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(last + at), zeros);
      std::memcpy(last, p, n);
    }
    while (p < end) {
      if (!ConvertBlockAvx2<kQuote>(last + (p - last_from), static_cast<std::size_t>(end - p), p, o, carry)) {
        return stopped();
      }
    }
  }
  // A CR that is the last byte was kept (no LF followed it here): it waits
  // for the bytes after it.
  if (n > 0 && end[-1] == '\r') return {n - 1, static_cast<std::size_t>(o - out) - 1, false};
  return {n, static_cast<std::size_t>(o - out), n == 0 ? line_start : end[-1] == '\n'};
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
    const unsigned take = quote != 0 ? static_cast<unsigned>(_tzcnt_u64(quote)) : 64;
    if (take < 64) drop &= (std::uint64_t{1} << take) - 1;
    const unsigned dropped = StoreDropping(o, p, v, drop);
    o += take - dropped;
    p += take;
    if (quote != 0) return {static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), true};
    carry = lf >> 63;
  }
  return FinishPortably(in, n, line_start, out, p, o);
}

#endif

}  // namespace

UnstuffRun UnstuffDots(const char* in, std::size_t n, const char* readable_end, bool line_start, char* out,
                       bool stop_behind_nul) {
#ifdef VELMORA_X86_VECTORS
  switch (ActiveCodePath()) {
    case CodePath::kAvx512:
      return stop_behind_nul ? UnstuffAvx512<true>(in, n, readable_end, line_start, out)
                             : UnstuffAvx512<false>(in, n, readable_end, line_start, out);
    case CodePath::kAvx2:
      return stop_behind_nul ? UnstuffAvx2<true>(in, n, readable_end, line_start, out)
                             : UnstuffAvx2<false>(in, n, readable_end, line_start, out);
    case CodePath::kPortable: break;
  }
#endif
  return stop_behind_nul ? UnstuffPortableBehindNul(in, n, readable_end, line_start, out, false)
                         : UnstuffPortable(in, n, readable_end, line_start, out);
}

MboxrdRun ConvertMboxrdRun(const char* in, std::size_t n, bool line_start, bool quote, char* out) {
  using Loop = MboxrdRun (*)(const char*, std::size_t, bool, char*);
  Loop loop = ConvertMboxrdPortable;
#ifdef VELMORA_X86_VECTORS
  switch (ActiveCodePath()) {
    case CodePath::kAvx512: loop = ConvertMboxrdAvx512; break;
    case CodePath::kAvx2: loop = quote ? ConvertMboxrdAvx2<true> : ConvertMboxrdAvx2<false>; break;
    case CodePath::kPortable: break;
  }
#endif
  // The loops may stop at a line start that may need quoting; it is
  // decided here, where the bytes tell, and the copy goes on past it.
  MboxrdRun total;
  for (bool at_start = line_start;;) {
    const MboxrdRun run = loop(in + total.consumed, n - total.consumed, at_start, out + total.produced);
    total.consumed += run.consumed;
    total.produced += run.produced;
    total.line_start = run.line_start;
    if (!run.line_start || total.consumed == n) return total;
    if (quote) {
      const FromQuote decided = QuoteOfLine(in + total.consumed, n - total.consumed);
      if (decided == FromQuote::kNotYetKnown) return total;
      if (decided == FromQuote::kYes) out[total.produced++] = '>';
    }
    at_start = false;
  }
}

}  // namespace velmora
