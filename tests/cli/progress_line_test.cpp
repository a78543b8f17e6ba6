// The progress line on a clock the test moves by hand.
#include "progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "velmora/core/texts.h"

namespace velmora::cli {
namespace {

class ProgressLineTest : public ::testing::Test {
 protected:
  ProgressLine line_{err_, [this] { return now_; }};
  std::ostringstream err_;
  double now_ = 1000.0;
};

Progress At(std::uint64_t scanned, std::uint64_t messages = 0) { return {scanned, 100u << 20, messages}; }

// In Japanese the words change and the numbers stay; the wide characters
// count two columns each where the line is fitted to the terminal.
TEST_F(ProgressLineTest, SpeaksTheLanguageChosen) {
  // What a line on a terminal of that width shows two seconds into an export.
  const auto shown = [this](int columns, const std::string& label) {
    std::ostringstream err;
    ProgressLine line(
        err, [this] { return now_; }, columns);
    SetLanguage(Language::kJapanese);
    line.Start(label);
    now_ += 2;
    line.Update(At(50u << 20, 7));
    SetLanguage(Language::kEnglish);
    return err.str();
  };
  EXPECT_EQ(shown(0, "[2/5] box.mbx"), "\r[2/5] box.mbx:  50% 25.0 MiB/s 7通");
  EXPECT_EQ(shown(32, "folder/box.mbx"), "\r...box.mbx:  50% 25.0 MiB/s 7通");
}

TEST_F(ProgressLineTest, StaysSilentForTheFirstSecond) {
  line_.Start("box.mbx");
  for (; now_ < 1000.99; now_ += 0.05) line_.Update(At(1 << 20));
  line_.Clear();
  EXPECT_EQ(err_.str(), "");
}

TEST_F(ProgressLineTest, ShowsPercentRateAndMessagesAtMostTenTimesASecond) {
  line_.Start("[2/5] box.mbx");
  now_ = 1002.0;
  line_.Update(At(50u << 20, 7));
  EXPECT_EQ(err_.str(), "\r[2/5] box.mbx:  50% 25.0 MiB/s 7 messages");

  // 3 s of updates every 10 ms: no more than 31 lines.
  for (int i = 0; i < 300; ++i) {
    now_ += 0.01;
    line_.Update(At(60u << 20, 8));
  }
  const std::string shown = err_.str();
  const auto lines = std::count(shown.begin(), shown.end(), '\r');
  EXPECT_GE(lines, 20);
  EXPECT_LE(lines, 31);
}

TEST_F(ProgressLineTest, ClearErasesTheLineAndShorterLinesCoverLongerOnes) {
  line_.Start("box.mbx");
  now_ = 1001.0;
  line_.Update(At(100u << 20, 123456));
  now_ = 1002.0;
  line_.Update(At(0, 0));
  const std::string first = "box.mbx: 100% 100.0 MiB/s 123456 messages";
  const std::string second = "box.mbx:   0% 0.0 MiB/s 0 messages";
  EXPECT_EQ(err_.str(), "\r" + first + "\r" + second + std::string(first.size() - second.size(), ' '));
  err_.str("");
  line_.Clear();
  const std::string blank(second.size(), ' ');
  EXPECT_EQ(err_.str(), "\r" + blank + "\r");
  err_.str("");
  line_.Clear();  // nothing shown any more
  EXPECT_EQ(err_.str(), "");
}

// A line as wide as the terminal's row wraps, and "\r" then goes back to
// the second row only: every update would leave the first one behind. On a
// terminal of known width the label gives up its start instead; a character
// beyond ASCII is counted as two columns.
TEST(ProgressLineWidth, StaysShorterThanTheRowKeepingTheEndOfTheLabel) {
  const struct {
    const char* name;
    int columns;
    std::string label;
    std::string shown;
  } kCases[] = {
      {"fits", 80, "[1/2] box.mbx", "[1/2] box.mbx:  50% 25.0 MiB/s 7 messages"},
      {"cut at the start", 40, "[12/340] /home/taro/Velmora/2009/inbox.mbx", "...nbox.mbx:  50% 25.0 MiB/s 7 messages"},
      {"wide characters", 40, "/home/taro/受信箱.mbx", "...信箱.mbx:  50% 25.0 MiB/s 7 messages"},
      {"width unknown", 0, "[12/340] /home/taro/Velmora/2009/inbox.mbx",
       "[12/340] /home/taro/Velmora/2009/inbox.mbx:  50% 25.0 MiB/s 7 messages"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ostringstream err;
    double now = 1000.0;
    ProgressLine line(
        err, [&now] { return now; }, c.columns);
    line.Start(c.label);
    now = 1002.0;
    line.Update(At(50u << 20, 7));
    EXPECT_EQ(err.str(), "\r" + c.shown);
    err.str("");
    line.Clear();
    const std::size_t blanks = err.str().size() - 2;
    if (c.columns > 0) {
      EXPECT_LT(blanks, static_cast<std::size_t>(c.columns));
    }
  }
}

}  // namespace
}  // namespace velmora::cli
