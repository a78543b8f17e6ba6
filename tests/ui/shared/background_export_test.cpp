// The caption's percentage while the export runs: rounded down, so that 100
// comes only with the whole mailbox; and the engine's reports turned into it.
#include "background_export.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "temp_dir.h"

namespace velmora::ui {
namespace {

using velmora::testing::TempDir;
using velmora::testing::WriteFile;

TEST(PercentScanned, RoundsDown) {
  struct Case {
    std::uint64_t scanned, size;
    int percent;
  };
  for (const Case& c : {
           Case{0, 1000, 0}, Case{459, 1000, 45}, Case{999, 1000, 99},
           Case{(std::uint64_t{1} << 62) - 1, std::uint64_t{1} << 62, 99},  // past what a double tells apart
           Case{1000, 1000, 100}, Case{0, 0, 100},                          // an empty mailbox, scanned
       }) {
    EXPECT_EQ(PercentScanned(c.scanned, c.size), c.percent) << c.scanned << " of " << c.size;
  }
}

TEST(CaptionWithPercent, LeadsWithThePercentage) { EXPECT_EQ(CaptionWithPercent(45), "45% - Export from Velmora"); }

// A mailbox of several report intervals: each percentage once, rising, the
// last one 100, and the export done.
TEST(ExportWithProgress, ReportsEachPercentageOnceUpTo100) {
  TempDir dir;
  std::string mailbox = "Date: 1\r\n..x\r\n.\r\n";
  mailbox.resize(std::size_t{17} << 20, '\0');
  WriteFile(dir.File("box.mbx"), mailbox);
  std::vector<int> reported;
  EXPECT_EQ(ExportWithProgress(dir.File("box.mbx").c_str(), dir.File("box.txt").c_str(), false,
                               [&](int percent) { reported.push_back(percent); })
                .status,
            0);
  ASSERT_GE(reported.size(), 3u);
  for (std::size_t i = 1; i < reported.size(); ++i) EXPECT_LT(reported[i - 1], reported[i]);
  EXPECT_EQ(reported.back(), 100);
}

// The dialog's second export, when its user asks for the messages found off
// the grid: the same output again, with them; the result comes over to
// the thread that asks for it.
TEST(BackgroundExport, TheSecondExportTakesTheMessagesOffTheGrid) {
  TempDir dir;
  const std::string first = "Date: 1\r\n\r\none\r\n.\r\n";
  const std::string off_grid = "Date: 2\r\n\r\ntwo\r\n.\r\n";
  std::string mailbox = first + off_grid;  // the second right behind the first, inside its block
  mailbox.resize(512, '\0');
  WriteFile(dir.File("box.mbx"), mailbox);
  for (const bool deep : {false, true}) {
    SCOPED_TRACE(deep ? "deep" : "block scan");
    bool finished = false;
    BackgroundExport running(ExportWithProgress, dir.File("box.mbx"), dir.File("box.txt"), deep, {},
                             [&] { finished = true; });
    const ExportResult result = running.Result();
    EXPECT_TRUE(finished);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.stats.off_grid, 1u);
    EXPECT_EQ(result.stats.messages, deep ? 2u : 1u);
    EXPECT_EQ(testing::ReadFile(dir.File("box.txt")),
              deep ? "From export\r\nDate: 1\r\n\r\none\r\nFrom export\r\nDate: 2\r\n\r\ntwo\r\n"
                   : "From export\r\nDate: 1\r\n\r\none\r\n");
  }
}

// A failed export says why on standard error, as the console's would: the
// window only tells that it failed.
TEST(ExportWithProgress, WritesTheDiagnosticOfAFailureToStandardError) {
  TempDir dir;
  const std::string missing = dir.File("none.mbx");
  ::testing::internal::CaptureStderr();
  const ExportResult result = ExportWithProgress(missing.c_str(), dir.File("none.txt").c_str(), false, {});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(err.rfind(missing + ": ", 0), 0u) << err;
  EXPECT_TRUE(!err.empty() && err.back() == '\n');
}

}  // namespace
}  // namespace velmora::ui
