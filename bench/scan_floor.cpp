// The floor of a listing: the least pass that finds where each message
// ends. It reads the mailbox 64 KiB at a time, as the listing does, and
// finds every dot at a line start (an end line is one of them), with
// AVX2 where the processor has it, and prints how many it found. The
// benchmark times `--list` against it.
//
//   scan_floor MAILBOX
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::size_t kWindow = 64 * 1024;

// The dots at a line start in data[0, n); *line_start: whether data[0]
// begins a line, and then whether the byte after the last does.
std::uint64_t CountPortable(const char* data, std::size_t n, bool* line_start) {
  std::uint64_t dots = 0;
  const char* p = data;
  const char* const end = data + n;
  if (*line_start && p < end && *p == '.') ++dots;
  while (p < end) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (lf == nullptr) {
      *line_start = false;
      return dots;
    }
    p = static_cast<const char*>(lf) + 1;
    if (p < end && *p == '.') ++dots;
  }
  *line_start = true;
  return dots;
}

#if defined(__x86_64__)
[[gnu::target("avx2,popcnt,bmi")]] std::uint64_t CountAvx2(const char* data, std::size_t n, bool* line_start) {
  std::uint64_t dots = 0;
  std::uint32_t carry = *line_start ? 1 : 0;  // the LF before data[0], if any
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i dot = _mm256_set1_epi8('.');
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const auto lfs = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)));
    const auto dots_here = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, dot)));
    dots += static_cast<std::uint64_t>(_mm_popcnt_u32(((lfs << 1) | carry) & dots_here));
    carry = lfs >> 31;
  }
  *line_start = carry != 0;
  return i < n ? dots + CountPortable(data + i, n - i, line_start) : dots;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scan_floor MAILBOX\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
#if defined(__x86_64__)
  auto* const count = __builtin_cpu_supports("avx2") ? CountAvx2 : CountPortable;
#else
  auto* const count = CountPortable;
#endif
  std::vector<char> window(kWindow);
  std::uint64_t dots = 0;
  bool line_start = true;
  for (;;) {
    const ssize_t got = read(fd, window.data(), window.size());
    if (got < 0) {
      std::perror(argv[1]);
      return 1;
    }
    if (got == 0) break;
    dots += count(window.data(), static_cast<std::size_t>(got), &line_start);
  }
  close(fd);
  std::printf("%llu dots at a line start\n", static_cast<unsigned long long>(dots));
  return 0;
}
