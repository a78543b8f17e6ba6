#include "body_skim.h"

#include <cstdint>
#include <cstring>

#include "code_path.h"
#include "mailbox_format.h"

#ifdef VELMORA_X86_VECTORS
#include <immintrin.h>
#endif

namespace velmora {
namespace {

constexpr char kFrom[] = "From ";
constexpr std::size_t kFromSize = sizeof kFrom - 1;

bool MayStartFromLine(char c) { return c == '>' || c == 'F'; }

// Goes on with the start of a line that may read >*"From ", from p.
// Returns the first byte that is no part of it, or end while it may still
// match. No byte it passes over is an LF, so no line starts among them.
const char* Match(const char* p, const char* end, FromLineSearch* search) {
  for (; p < end; ++p) {
    if (search->matched == 0 && *p == '>') continue;
    if (*p != kFrom[search->matched]) {
      search->matching = false;
      search->matched = 0;
      return p;
    }
    if (++search->matched == kFromSize) {
      search->found = true;
      search->matching = false;
      search->matched = 0;
      return p + 1;
    }
  }
  return end;
}

// At a stored line start q < end: nullptr when the end line is there; else
// its dot is counted and the line searched. Returns where to go on.
inline const char* AtLineStart(const char* q, const char* end, const char* readable_end, FromLineSearch* search,
                               std::size_t* dots) {
  if (*q == '.') {
    if (readable_end - q >= static_cast<std::ptrdiff_t>(kEndLineSize) && std::memcmp(q, kEndLine, kEndLineSize) == 0) {
      return nullptr;
    }
    ++*dots;
    if (++q == end) {
      // The line's own first byte comes with the next piece.
      search->matching = !search->found;
      return q;
    }
  }
  if (search->found || !MayStartFromLine(*q)) return q;
  search->matching = true;
  return Match(q, end, search);
}

SkimRun SkimPortable(const char* in, std::size_t n, const char* readable_end, bool line_start, FromLineSearch* search) {
  const char* p = in;
  const char* const end = in + n;
  std::size_t dots = 0;
  if (search->matching) p = Match(p, end, search);
  if (p == in && line_start && p < end) {
    p = AtLineStart(p, end, readable_end, search, &dots);
    if (p == nullptr) return {0, 0, true};
  }
  while (p < end) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (lf == nullptr) break;
    const char* const q = static_cast<const char*>(lf) + 1;
    if (q == end) break;
    p = AtLineStart(q, end, readable_end, search, &dots);
    if (p == nullptr) return {static_cast<std::size_t>(q - in), dots, true};
  }
  return {n, dots, false};
}

// The same, up to and including the first NUL of in[0, n) where it has one.
SkimRun SkimToNul(const char* in, std::size_t n, const char* readable_end, bool line_start, FromLineSearch* search) {
  const void* nul = std::memchr(in, '\0', n);
  const std::size_t upto = nul == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(nul) - in) + 1;
  SkimRun run = SkimPortable(in, upto, readable_end, line_start, search);
  run.after_nul = nul != nullptr && !run.end_line;
  return run;
}

// The portable loop's way, from p on: stop_after_nul or not.
template <bool stop_after_nul>
SkimRun SkimRest(const char* in, const char* p, std::size_t n, const char* readable_end, bool line_start,
                 FromLineSearch* search, std::size_t dots) {
  const auto skim = stop_after_nul ? SkimToNul : SkimPortable;
  SkimRun rest =
      skim(p, n - static_cast<std::size_t>(p - in), readable_end, p == in ? line_start : p[-1] == '\n', search);
  rest.consumed += static_cast<std::size_t>(p - in);
  rest.dots += dots;
  return rest;
}

#ifdef VELMORA_X86_VECTORS

// Tests 64 bytes at a time, as two blocks of 32, while a step and the 32
// bytes after it are in the piece (an end line's CR LF and a match may
// reach past the step), and leaves the rest to the portable loop, which
// starts from the same state. A step's line starts are the bytes after
// an LF, read one byte before it: in[0] is looked at on its own first.
__attribute__((target("avx2,bmi"))) std::uint64_t Mask64(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

// The bytes a line start is looked at for while no From line is found:
// ".", ">" and "F". With bit 4 set they read ">" (0x3e) or "V" (0x56),
// which the table holds at their low nibbles; the "V" this lets through
// (and a "V" line's own) AtLineStart passes over.
__attribute__((target("avx2,bmi"))) __m256i MayMatterAtLineStart(__m256i v) {
  const __m256i table = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0x56, 0, 0, 0, 0, 0, 0, 0, 0x3e, 0, 0, 0, 0, 0, 0, 0, 0x56,
                                         0, 0, 0, 0, 0, 0, 0, 0x3e, 0);
  const __m256i u = _mm256_or_si256(v, _mm256_set1_epi8(0x10));
  return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, u), u);
}

// A step that holds a NUL (rare in a body) is left to the portable loop
// too, which stops after it when asked to.
template <bool stop_after_nul>
__attribute__((target("avx2,bmi"))) SkimRun SkimAvx2(const char* in, std::size_t n, const char* readable_end,
                                                     bool line_start, FromLineSearch* search) {
  const __m256i dots_v = _mm256_set1_epi8('.');
  const __m256i lfs = _mm256_set1_epi8('\n');
  const char* p = in;
  const char* const end = in + n;
  std::size_t dots = 0;
  if (search->matching) p = Match(p, end, search);
  if (p == in && end - p >= 96) {
    if (stop_after_nul && *in == '\0') return SkimRest<true>(in, p, n, readable_end, line_start, search, dots);
    if (line_start) {
      p = AtLineStart(in, end, readable_end, search, &dots);
      if (p == nullptr) return {0, 0, true};
    }
    // Past a match the byte before p is part of it: no LF.
    if (p == in) ++p;
  }
  bool found = search->found;
  while (end - p >= 96) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    if constexpr (stop_after_nul) {
      const __m256i nuls = _mm256_cmpeq_epi8(_mm256_min_epu8(low, high), _mm256_setzero_si256());
      if (!_mm256_testz_si256(nuls, nuls)) return SkimRest<true>(in, p, n, readable_end, line_start, search, dots);
    }
    const __m256i starts_low = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1)), lfs);
    const __m256i starts_high = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 31)), lfs);
    const __m256i wanted_low = found ? _mm256_cmpeq_epi8(low, dots_v) : MayMatterAtLineStart(low);
    const __m256i wanted_high = found ? _mm256_cmpeq_epi8(high, dots_v) : MayMatterAtLineStart(high);
    std::uint64_t hits = Mask64(_mm256_and_si256(wanted_low, starts_low), _mm256_and_si256(wanted_high, starts_high));
    const char* next = p + 64;
    for (; hits != 0; hits &= hits - 1) {
      const char* const q = p + _tzcnt_u64(hits);
      const char* const after = AtLineStart(q, end, readable_end, search, &dots);
      if (after == nullptr) return {static_cast<std::size_t>(q - in), dots, true};
      // A match that ran past the step leaves no line start in it, and
      // no LF before the byte it stopped at.
      if (after > next) {
        next = after;
        break;
      }
    }
    found = search->found;
    p = next;
  }
  return SkimRest<stop_after_nul>(in, p, n, readable_end, line_start, search, dots);
}

#endif

// Whether the line starting at in[at] ends the header section: *run is
// then FindBodyStart's answer. Only a line that begins with an LF, a CR or
// a dot can.
// run->dotted gathers whether a line start before it holds a dot.
inline bool EndsHeaderSection(const char* in, std::size_t n, std::size_t at, HeadRun* run) {
  const char* const p = in + at;
  const std::size_t left = n - at;
  if (p[0] == '\n') {
    *run = {at + 1, true, run->dotted};
    return true;
  }
  if (left >= 2 && p[1] == '\n' && (p[0] == '\r' || p[0] == '.')) {
    *run = {at + 2, true, run->dotted || p[0] == '.'};
    return true;
  }
  if (left >= kEndLineSize && std::memcmp(p, kEndLine, kEndLineSize) == 0) {
    *run = {at + 1, false, true};
    return true;
  }
  run->dotted = run->dotted || p[0] == '.';
  return false;
}

// From the line start in[at] on, a line at a time.
HeadRun FindBodyStartFrom(const char* in, std::size_t n, std::size_t at, bool dotted) {
  HeadRun run{0, false, dotted};
  while (at < n) {
    if (EndsHeaderSection(in, n, at, &run)) return run;
    const void* lf = std::memchr(in + at, '\n', n - at);
    if (lf == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(lf) - in) + 1;
  }
  return {n, false, run.dotted};
}

// Where the first line start at or after in[at] is, or n; line_start:
// whether in[at] begins a line.
std::size_t LineStartFrom(const char* in, std::size_t n, std::size_t at, bool line_start) {
  if (line_start) return at;
  const void* lf = std::memchr(in + at, '\n', n - at);
  return lf == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(lf) - in) + 1;
}

HeadRun FindBodyStartPortable(const char* in, std::size_t n, bool line_start) {
  return FindBodyStartFrom(in, n, LineStartFrom(in, n, 0, line_start), false);
}

#ifdef VELMORA_X86_VECTORS

// 32 bytes at a time: the line starts that begin with an LF, a CR or a dot
// are the only ones looked at, and a header section's lines seldom do
// but the empty line that ends it.
__attribute__((target("avx2,bmi"))) HeadRun FindBodyStartAvx2(const char* in, std::size_t n, bool line_start) {
  const __m256i lfs = _mm256_set1_epi8('\n');
  const __m256i crs = _mm256_set1_epi8('\r');
  const __m256i dots = _mm256_set1_epi8('.');
  std::uint32_t carry = line_start ? 1 : 0;  // in[i] begins a line
  std::size_t i = 0;
  HeadRun run;
  for (; n - i >= 32; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i lf_bytes = _mm256_cmpeq_epi8(v, lfs);
    const auto lf = static_cast<std::uint32_t>(_mm256_movemask_epi8(lf_bytes));
    const auto may_end = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(lf_bytes, _mm256_or_si256(_mm256_cmpeq_epi8(v, crs), _mm256_cmpeq_epi8(v, dots)))));
    for (std::uint32_t starts = ((lf << 1) | carry) & may_end; starts != 0; starts &= starts - 1) {
      if (EndsHeaderSection(in, n, i + _tzcnt_u32(starts), &run)) return run;
    }
    carry = lf >> 31;
  }
  return FindBodyStartFrom(in, n, LineStartFrom(in, n, i, carry != 0), run.dotted);
}

#endif

}  // namespace

HeadRun FindBodyStart(const char* in, std::size_t n, bool line_start) {
#ifdef VELMORA_X86_VECTORS
  switch (ActiveCodePath()) {
    case CodePath::kAvx512:
    case CodePath::kAvx2: return FindBodyStartAvx2(in, n, line_start);
    case CodePath::kPortable: break;
  }
#endif
  return FindBodyStartPortable(in, n, line_start);
}

SkimRun SkimBody(const char* in, std::size_t n, const char* readable_end, bool line_start, FromLineSearch* search,
                 bool stop_after_nul) {
#ifdef VELMORA_X86_VECTORS
  // The AVX-512 path takes the AVX2 loop: a body's line starts are tested
  // one at a time anyway.
  switch (ActiveCodePath()) {
    case CodePath::kAvx512:
    case CodePath::kAvx2:
      return stop_after_nul ? SkimAvx2<true>(in, n, readable_end, line_start, search)
                            : SkimAvx2<false>(in, n, readable_end, line_start, search);
    case CodePath::kPortable: break;
  }
#endif
  return stop_after_nul ? SkimToNul(in, n, readable_end, line_start, search)
                        : SkimPortable(in, n, readable_end, line_start, search);
}

}  // namespace velmora
