// How the scan follows a body it does not copy, on every code path this
// processor can run: where the header section ends, and the body followed
// piece by piece (cut anywhere, down to single bytes) to the same end line,
// with the same dots left out and the same From lines found, as copying it
// and reading the copy finds.
#include "body_skim.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "on_path.h"
#include "reference_model.h"
#include "text_scan.h"

namespace velmora {
namespace {

using testing::kPaths;
using testing::OnPath;

constexpr std::size_t kAll = std::string::npos;

struct HeadCase {
  const char* name;
  std::string text;
  bool line_start;
  std::size_t length;  // kAll: the whole text
  bool body_follows;
};

const HeadCase kHeadCases[] = {
    {"an empty line of CR LF", "Date: x\r\nSubject: y\r\n\r\nbody\r\n", true, 23, true},
    {"an empty line of LF alone", "Date: x\n\nbody\n", true, 9, true},
    {"a stored dot and LF, which unstuffed is empty", "Date: x\r\n.\nbody\r\n", true, 11, true},
    {"two dots are no empty line", "Date: x\r\n..\r\nbody\r\n\r\n", true, 21, true},
    {"a dot CR CR LF is no empty line", "Date: x\r\n.\r\r\n\r\nbody", true, 15, true},
    {"the end line first: up to its dot", "Date: x\r\n.\r\n\r\n", true, 10, false},
    {"an end line cut short at the end", "Date: x\r\n.\r", true, kAll, false},
    {"an empty line cut short at the end", "Date: x\r\n\r", true, kAll, false},
    {"no empty line", "Date: x\r\nSubject: y\r\n", true, kAll, false},
    {"a CR LF at the start of a line start", "\r\nbody", true, 2, true},
    {"the same inside a line is none", "\r\nbody", false, kAll, false},
    {"inside a line: the next line start counts", "der\r\n\r\nbody", false, 7, true},
    {"a CR in a line is no empty line", "a\r\r\nb\n\r\n", true, 8, true},
};

TEST(FindBodyStart, StopsAfterTheFirstEmptyLineOrAtTheEndLine) {
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    for (const HeadCase& c : kHeadCases) {
      SCOPED_TRACE(std::string(CodePathName(path)) + " path: " + c.name);
      const HeadRun run = FindBodyStart(c.text.data(), c.text.size(), c.line_start);
      EXPECT_EQ(run.length, c.length == kAll ? c.text.size() : c.length);
      EXPECT_EQ(run.body_follows, c.body_follows);
    }
  }
}

// The header section's end as its lines read, one after the other.
HeadRun HeadOfLines(std::string_view text, bool line_start) {
  std::size_t at = line_start ? 0 : text.find('\n');
  if (!line_start) at = at == std::string_view::npos ? text.size() : at + 1;
  bool dotted = false;
  while (at < text.size()) {
    const std::string_view line = text.substr(at);
    dotted = dotted || line.starts_with(".");
    if (line.starts_with("\n")) return {at + 1, true, dotted};
    if (line.starts_with("\r\n") || line.starts_with(".\n")) return {at + 2, true, dotted};
    if (line.starts_with(".\r\n")) return {at + 1, false, true};
    const std::size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) break;
    at = lf + 1;
  }
  return {text.size(), false, dotted};
}

TEST(FindBodyStart, FindsTheSameEndWhereverTheTextIsCut) {
  static constexpr std::string_view kPieces[] = {"\n", "\r\n", "\r", ".", ".\r\n", "Subject: x", "yz", ">"};
  std::size_t bodies = 0;
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
      // Mostly lines of text, so that the ends fall anywhere in the 32
      // bytes the vector path takes at a time.
      std::string text;
      for (int k = std::uniform_int_distribution<int>(0, 40)(rng); k > 0; --k) {
        const int which = std::uniform_int_distribution<int>(0, 30)(rng);
        text += which < 8 ? kPieces[static_cast<std::size_t>(which)] : which < 20 ? "Subject: x" : "\r\n";
      }
      for (std::size_t n = 0; n <= text.size(); ++n) {
        for (const bool line_start : {true, false}) {
          const HeadRun run = FindBodyStart(text.data(), n, line_start);
          const HeadRun expected = HeadOfLines(std::string_view(text).substr(0, n), line_start);
          ASSERT_EQ(run.length, expected.length) << CodePathName(path) << " path, " << n << " bytes of " << text;
          ASSERT_EQ(run.body_follows, expected.body_follows) << CodePathName(path) << " path, " << n << " bytes";
          // A section copied as stored must hold no dot to undo.
          if (run.body_follows) {
            ASSERT_EQ(run.dotted, expected.dotted) << CodePathName(path) << " path, " << n;
          }
          bodies += run.body_follows ? 1 : 0;
        }
      }
    }
  }
  EXPECT_GT(bodies, 1000u);
}

// A body crowded with dots, line ends, ">" and the letters of "From ".
std::string RandomBody(std::mt19937& rng) {
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  static constexpr std::string_view kPieces[] = {".", "\n", "\r\n", ">", "F", "From ", "rom ", "x", " ", "..", ".\r\n"};
  std::string body;
  for (int k = pick(0, 300); k > 0; --k) {
    const int which = pick(0, 40);
    if (which == 40) {
      body.append(static_cast<std::size_t>(pick(30, 200)), '>');
    } else {
      // The end line, rarer than the rest.
      body += kPieces[which < 30 ? static_cast<std::size_t>(which % 10) : (which == 39 ? 10u : 7u)];
    }
  }
  return body;
}

TEST(SkimBody, FollowsTheBodyAsItsCopyReads) {
  std::size_t from_lines = 0;
  std::size_t end_lines = 0;
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
      const std::string body = RandomBody(rng);
      const bool line_start = round % 5 != 0;
      SCOPED_TRACE(std::string(CodePathName(path)) + " path, round " + std::to_string(round));
      std::string out(body.size() + kScratchSlack, '\0');
      const char* const end = body.data() + body.size();
      const UnstuffRun copied = UnstuffDots(body.data(), body.size(), end, line_start, out.data());
      std::string text = line_start ? "" : "x";
      text.append(out, 0, copied.produced);
      const bool from_line = testing::ReferenceClassicMisread(text, false);

      // Cut into pieces of 1 to 3, 80 or 400 bytes (the vector loop takes
      // 64 at a time), each followed where the one before stopped.
      FromLineSearch search;
      std::size_t at = 0;
      std::size_t dots = 0;
      bool end_line = false;
      while (at < body.size() && !end_line) {
        const std::size_t n = std::min<std::size_t>(
            body.size() - at, std::uniform_int_distribution<std::size_t>(1, round % 3 == 0   ? 3
                                                                            : round % 3 == 1 ? 80
                                                                                             : 400)(rng));
        const bool starts = at == 0 ? line_start : body[at - 1] == '\n';
        const SkimRun run = SkimBody(body.data() + at, n, end, starts, &search);
        ASSERT_LE(run.consumed, n);
        ASSERT_TRUE(run.end_line || run.consumed == n);
        at += run.consumed;
        dots += run.dots;
        end_line = run.end_line;
      }
      ASSERT_EQ(end_line, copied.end_line);
      ASSERT_EQ(at, copied.consumed);
      ASSERT_EQ(at - dots, copied.produced);
      ASSERT_EQ(search.found, from_line) << text;
      from_lines += from_line ? 1 : 0;
      end_lines += end_line ? 1 : 0;
    }
  }
  // The bodies do crowd both.
  EXPECT_GT(from_lines, 5000u);
  EXPECT_GT(end_lines, 5000u);
}

// Told to, the skim stops right after the first NUL before the end line
// (where a message hidden behind a cut may begin) and is then taken up
// again there: NULs anywhere in the 64 bytes a vector step takes, and the
// same end line, dots and From lines as without the stops.
TEST(SkimBody, StopsAfterEachNulWhenAskedAndGoesOnAsBefore) {
  std::size_t stops = 0;
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    std::mt19937 rng(13);
    for (int round = 0; round < 5000; ++round) {
      std::string body = RandomBody(rng);
      for (int k = std::uniform_int_distribution<int>(0, 4)(rng); k > 0 && !body.empty(); --k) {
        body[std::uniform_int_distribution<std::size_t>(0, body.size() - 1)(rng)] = '\0';
      }
      const bool line_start = round % 5 != 0;
      SCOPED_TRACE(std::string(CodePathName(path)) + " path, round " + std::to_string(round));
      const char* const end = body.data() + body.size();
      FromLineSearch plain_search;
      const SkimRun plain = SkimBody(body.data(), body.size(), end, line_start, &plain_search);

      FromLineSearch search;
      std::size_t at = 0;
      std::size_t dots = 0;
      bool end_line = false;
      while (at < body.size() && !end_line) {
        const std::size_t n = std::min<std::size_t>(
            body.size() - at, std::uniform_int_distribution<std::size_t>(1, round % 2 == 0 ? 5 : 400)(rng));
        const bool starts = at == 0 ? line_start : body[at - 1] == '\n';
        const SkimRun run = SkimBody(body.data() + at, n, end, starts, &search, true);
        const std::string_view skimmed(body.data() + at, run.consumed);
        ASSERT_FALSE(run.end_line && run.after_nul);
        if (run.after_nul) {
          ASSERT_EQ(skimmed.find('\0'), run.consumed - 1);
          ++stops;
        } else {
          ASSERT_EQ(skimmed.find('\0'), std::string_view::npos);
          ASSERT_TRUE(run.end_line || run.consumed == n);
        }
        at += run.consumed;
        dots += run.dots;
        end_line = run.end_line;
      }
      ASSERT_EQ(end_line, plain.end_line);
      ASSERT_EQ(at, plain.consumed);
      ASSERT_EQ(dots, plain.dots);
      ASSERT_EQ(search.found, plain_search.found);
    }
  }
  EXPECT_GT(stops, 5000u);
}

}  // namespace
}  // namespace velmora
