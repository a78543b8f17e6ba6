// The dot loop on fixed texts, on every code path this processor can run:
// dots and end lines placed where the vector forms cut their blocks (32
// bytes for AVX2, 64 for AVX-512), so that a slip there names its place.
#include "text_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "on_path.h"

namespace velmora {
namespace {

using testing::kPaths;
using testing::OnPath;

struct Placed {
  std::size_t at;
  const char* text;
};

struct DotCase {
  const char* name;
  std::vector<Placed> placed;  // over 300 bytes of "x"
  bool line_start;             // whether byte 0 begins a line
  std::vector<std::size_t> dropped;
  std::size_t end_line;  // where the end line is found; npos: none
};

constexpr std::size_t kNone = std::string::npos;

const DotCase kDotCases[] = {
    {"a dot at byte 0 that begins a line", {{0, "."}}, true, {0}, kNone},
    {"a dot at byte 0 inside a line", {{0, "."}}, false, {}, kNone},
    {"a dot after an LF at the end of a 32-byte block", {{31, "\n."}}, false, {32}, kNone},
    {"a dot after an LF at the end of a 64-byte block", {{63, "\n."}}, false, {64}, kNone},
    {"a dot at the end of a block", {{30, "\n."}, {94, "\n."}}, false, {31, 95}, kNone},
    {"a dot after CR is kept", {{31, "\r."}}, false, {}, kNone},
    {"dots on lines in a row", {{40, "\n.\n.a\n..\n."}}, false, {41, 43, 46, 49}, kNone},
    {"an end line at the start of a block", {{31, "\n.\r\n"}}, false, {}, 32},
    {"an end line whose CR LF are in the next block", {{30, "\n.\r\n"}}, false, {}, 31},
    {"an end line after a stuffed dot in its block", {{33, "\n.a\n.\r\n"}}, false, {34}, 37},
    {"an end line after blocks of stuffed dots",
     {{10, "\n.\n."}, {70, "\n."}, {130, "\n.\r\n"}},
     false,
     {11, 13, 71},
     131},
    {"a dot CR without its LF", {{62, "\n.\rx"}}, false, {63}, kNone},
};

TEST(UnstuffDots, DropsEachLineStartDotAndStopsAtTheEndLine) {
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    for (const DotCase& c : kDotCases) {
      SCOPED_TRACE(std::string(CodePathName(path)) + " path: " + c.name);
      std::string in(300, 'x');
      for (const Placed& p : c.placed) in.replace(p.at, std::char_traits<char>::length(p.text), p.text);
      const std::size_t consumed = c.end_line == kNone ? in.size() : c.end_line;
      std::string expected;
      for (std::size_t i = 0; i < consumed; ++i) {
        if (std::find(c.dropped.begin(), c.dropped.end(), i) == c.dropped.end()) expected += in[i];
      }
      std::string out(in.size() + kScratchSlack, '\0');
      const UnstuffRun run = UnstuffDots(in.data(), in.size(), in.data() + in.size(), c.line_start, out.data());
      EXPECT_EQ(run.end_line, c.end_line != kNone);
      EXPECT_EQ(run.consumed, consumed);
      EXPECT_EQ(out.substr(0, run.produced), expected);
    }
  }
}

// Bytes behind a NUL that may begin a message start, placed where the
// vector forms cut their blocks and where they hand the last bytes to the
// portable loop.
struct BehindNulCase {
  const char* name;
  std::vector<std::pair<std::size_t, std::string>> placed;  // over 300 bytes of "x"
  std::size_t behind;                                       // the first byte to stop before behind a NUL; npos: none
  std::size_t end_line;                                     // where the end line is; npos: none
};

using std::string_literals::operator""s;

const BehindNulCase kBehindNulCases[] = {
    {"a D after a NUL", {{40, "\0D"s}}, 41, kNone},
    {"an r after a NUL", {{40, "\0r"s}}, 41, kNone},
    {"an x after a NUL", {{40, "\0x"s}}, kNone, kNone},
    {"a NUL at the end of a 32-byte block, R after it", {{31, "\0R"s}}, 32, kNone},
    {"a NUL at the end of a 64-byte block, d after it", {{63, "\0d"s}}, 64, kNone},
    {"a run of NULs over a block's end", {{20, std::string(12, '\0') + "D"}}, 32, kNone},
    {"a run of NULs ending on a block's last byte", {{90, std::string(6, '\0') + "R"}}, 96, kNone},
    {"a run of NULs, then no start", {{10, std::string(100, '\0') + "x"}}, kNone, kNone},
    {"a D before its NUL does not count", {{40, "D\0"s}}, kNone, kNone},
    {"an end line before the byte behind a NUL", {{40, "\n.\r\n"}, {50, "\0D"s}}, 51, 41},
    {"the byte behind a NUL before an end line", {{40, "\0D"s}, {50, "\n.\r\n"}}, 41, 51},
    {"a stuffed dot before the byte behind a NUL", {{40, "\n.a"}, {50, "\0D"s}}, 51, kNone},
    {"behind a NUL in the portable rest", {{296, "\0D"s}}, 297, kNone},
    {"a NUL last before AVX2's portable rest", {{255, "\0D"s}}, 256, kNone},
    {"a NUL last before AVX-512's portable rest", {{191, "\0d"s}}, 192, kNone},
    {"a NUL as the last byte", {{299, "\0"s}}, kNone, kNone},
    {"a D first, with nothing before it", {{0, "D"}}, kNone, kNone},
};

TEST(UnstuffDots, StopsBehindANulOnlyWhenAsked) {
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    for (const BehindNulCase& c : kBehindNulCases) {
      SCOPED_TRACE(std::string(CodePathName(path)) + " path: " + c.name);
      std::string in(300, 'x');
      for (const auto& [at, text] : c.placed) in.replace(at, text.size(), text);
      for (const bool stop_behind_nul : {false, true}) {
        SCOPED_TRACE(stop_behind_nul ? "stopping behind a NUL" : "not stopping behind a NUL");
        const std::size_t behind = stop_behind_nul ? c.behind : kNone;
        const std::size_t consumed = std::min({behind, c.end_line, in.size()});
        std::string expected;
        for (std::size_t i = 0; i < consumed; ++i) {
          if (!(in[i] == '.' && i > 0 && in[i - 1] == '\n')) expected += in[i];
        }
        std::string out(in.size() + kScratchSlack, '\0');
        const UnstuffRun run =
            UnstuffDots(in.data(), in.size(), in.data() + in.size(), false, out.data(), stop_behind_nul);
        EXPECT_EQ(run.consumed, consumed);
        EXPECT_EQ(run.end_line, consumed == c.end_line);
        EXPECT_EQ(run.behind_nul, consumed == behind);
        EXPECT_EQ(out.substr(0, run.produced), expected);
      }
    }
  }
}

}  // namespace
}  // namespace velmora
