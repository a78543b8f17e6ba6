// The dot loop and the LF conversion on fixed texts, on every code path
// this processor can run: dots, end lines, line ends and line starts
// placed where the vector forms cut their blocks (32 bytes for AVX2, 64
// for AVX-512), so that a slip there names its place.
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

// What ConvertMboxrdRun should make of in, written plainly: the LF lines,
// how many bytes it takes and whether it stops at a line start.
struct LfRun {
  std::string out;
  std::size_t consumed = 0;
  bool line_start = false;
};

LfRun PlainLfRun(const std::string& in, bool line_start, bool quote) {
  LfRun run;
  bool at_start = line_start;
  std::size_t i = 0;
  while (i < in.size()) {
    if (at_start && quote) {
      std::size_t j = i;
      while (j < in.size() && in[j] == '>') ++j;
      const std::string from = in.substr(j, 5);
      if (from.size() < 5 && std::string("From ").compare(0, from.size(), from) == 0) break;  // not yet known
      if (from == "From ") run.out += '>';
    }
    at_start = false;
    if (in[i] == '\r' && i + 1 == in.size()) break;  // its LF may follow
    if (in[i] == '\r' && in[i + 1] == '\n') {
      ++i;
      continue;
    }
    run.out += in[i];
    at_start = in[i] == '\n';
    ++i;
  }
  run.consumed = i;
  run.line_start = at_start;
  return run;
}

struct LfCase {
  const char* name;
  std::vector<Placed> placed;  // over `size` bytes of "x"
  std::size_t size;
  bool line_start;
};

// Line ends and line starts that may need quoting where the vector form
// cuts its blocks (32 bytes), where it copies the last bytes aside (the
// last 64) and at the very end.
const LfCase kLfCases[] = {
    {"CR LF across a block's end", {{31, "\r\n"}}, 300, false},
    {"CR LF across the start of the last bytes", {{235, "\r\n"}}, 300, false},
    {"CR LF as the last bytes", {{298, "\r\n"}}, 300, false},
    {"a CR last of all waits", {{299, "\r"}}, 300, false},
    {"CR CR LF", {{40, "\r\r\n"}}, 300, false},
    {"From at byte 0, a line start", {{0, "From "}}, 300, true},
    {"From at byte 0, inside a line", {{0, "From "}}, 300, false},
    {"From after an LF at a block's end", {{31, "\nFrom x"}}, 300, false},
    {"quotes and From over a block's end", {{60, "\n>>>>From x"}}, 300, false},
    {"From: is no separator", {{10, "\r\nFrom: a\r\nFrom  b"}}, 300, false},
    {"a quoted line in the last bytes", {{270, "\r\n>From x\r\n"}}, 300, false},
    {"lines in a row that each need a look", {{100, "\nFrom \nF\n>F\n>From \nFrox\n>\n"}}, 300, false},
    {"a line start undecided at the end", {{295, "\n>Fro"}}, 300, false},
    {"only quotes up to the end", {{296, "\n>>>"}}, 300, false},
    {"an LF last of all", {{299, "\n"}}, 300, false},
    {"a short run", {{3, "\r\nFrom z\r\n"}}, 20, false},
    {"a run shorter than a block, ending in CR", {{3, "\r\nab\r"}}, 8, false},
    {"nothing", {}, 0, true},
};

TEST(ConvertMboxrdRun, MakesLfLinesAndQuotesFromLinesWhereverABlockIsCut) {
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    for (const LfCase& c : kLfCases) {
      for (const bool quote : {true, false}) {
        SCOPED_TRACE(std::string(CodePathName(path)) + " path: " + c.name + (quote ? ", quoting" : ", not quoting"));
        std::string in(c.size, 'x');
        for (const Placed& p : c.placed) in.replace(p.at, std::char_traits<char>::length(p.text), p.text);
        const LfRun expected = PlainLfRun(in, c.line_start, quote);
        std::string out(in.size() + in.size() / 5 + kScratchSlack, '\0');
        const MboxrdRun run = ConvertMboxrdRun(in.data(), in.size(), c.line_start, quote, out.data());
        EXPECT_EQ(run.consumed, expected.consumed);
        EXPECT_EQ(run.line_start, expected.line_start);
        EXPECT_EQ(out.substr(0, run.produced), expected.out);
      }
    }
  }
}

}  // namespace
}  // namespace velmora
