// The line that tells what an export did.
#include "summary.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <sstream>

#include "blocks.h"
#include "cli.h"
#include "temp_dir.h"

namespace velmora::cli {
namespace {

ExportStats Stats(std::uint64_t messages, std::uint64_t inner, std::uint64_t skipped, std::uint64_t read,
                  std::uint64_t reread) {
  ExportStats stats;
  stats.messages = messages;
  stats.inner_exports = inner;
  stats.skipped_starts = skipped;
  stats.bytes_read = read;
  stats.bytes_reread = reread;
  stats.bytes_written = 99;
  return stats;
}

TEST(Summary, TellsOfStartsInsideMessagesAndOfBytesReadAgain) {
  const struct {
    ExportStats stats;
    const char* expected;
  } kRows[] = {
      {Stats(3, 0, 0, 4608, 0), "3 messages, 4608 bytes read, 99 bytes written to out"},
      {Stats(1, 0, 0, 512, 0), "1 message, 512 bytes read, 99 bytes written to out"},
      {Stats(16, 15, 0, 8195, 61440),
       "16 messages (15 of them started inside another message), 8195 bytes read (and 61440 read again), 99 bytes "
       "written to out"},
      {Stats(1, 0, 15, 8195, 0),
       "1 message, 15 starts inside messages skipped, 8195 bytes read, 99 bytes written to out"},
      {Stats(3, 1, 1, 2048, 0),
       "3 messages (1 of them started inside another message), 1 start inside a message skipped, 2048 bytes read, 99 "
       "bytes written to out"},
  };
  for (const auto& row : kRows) EXPECT_EQ(Summary(row.stats, "out"), row.expected);
}

TEST(Summary, TellsOfWhatTheOutputHeldAlreadyAndWhatWasMended) {
  ExportStats rerun = Stats(1000, 0, 0, 512000, 0);
  rerun.already_there = 999;
  rerun.empty_lines_added = 1;
  ExportStats run_on = Stats(2, 0, 0, 529, 0);
  run_on.last_without_end_line = true;
  EXPECT_EQ(Summary(run_on, "out", false, "rest"),
            "2 messages, the last one without its end line (cut short by the end of the mailbox), 529 bytes read, 99 "
            "bytes written to out, no data outside every message to salvage (nothing written to rest)");
  EXPECT_EQ(Summary(rerun, "out"),
            "1000 messages, 999 of them there already from an earlier export (not written again), 1 message given "
            "the empty line missing after the header section, 512000 bytes read, 99 bytes written to out");
}

TEST(Summary, TellsOfMessagesOffTheGridAndOfDataOutsideEveryMessage) {
  ExportStats off_grid = Stats(1000, 0, 0, 512000, 0);
  off_grid.off_grid = 499;
  ExportStats deep = off_grid;
  deep.messages = 1499;
  ExportStats deep_inner = deep;
  deep_inner.inner_exports = 2;
  // mboxrd, eml and maildir export the one behind a cut without --deep.
  ExportStats behind = Stats(501, 0, 0, 512000, 0);
  behind.off_grid = 500;
  behind.behind_cuts = 1;
  ExportStats behind_deep = behind;
  behind_deep.messages = 1000;
  ExportStats data = Stats(3, 0, 0, 4608, 0);
  data.data_stretches = 3;
  data.data_bytes = 7168;
  ExportStats one = data;
  one.data_stretches = 1;
  one.data_bytes = 512;
  const struct {
    ExportStats stats;
    bool deep;
    const char* salvage;
    const char* expected;
  } kRows[] = {
      {off_grid, false, "",
       "1000 messages; 499 more found off the 512-byte grid (--deep exports them), 512000 bytes read, 99 bytes "
       "written to out"},
      {deep, true, "",
       "1499 messages (499 of them found off the 512-byte grid), 512000 bytes read, 99 bytes written to out"},
      {deep_inner, true, "",
       "1499 messages (499 of them found off the 512-byte grid, 2 started inside another message), 512000 bytes read, "
       "99 bytes written to out"},
      {behind, false, "",
       "501 messages (1 of them found off the 512-byte grid, 1 behind a cut in the message before); 499 more found "
       "off the 512-byte grid (--deep exports them), 512000 bytes read, 99 bytes written to out"},
      {behind_deep, true, "",
       "1000 messages (500 of them found off the 512-byte grid, 1 behind a cut in the message before), 512000 bytes "
       "read, 99 bytes written to out"},
      {data, false, "",
       "3 messages, 4608 bytes read, 99 bytes written to out, 3 stretches (7168 bytes) outside every message hold "
       "data (--salvage FILE writes them)"},
      {one, false, "rest",
       "3 messages, 4608 bytes read, 99 bytes written to out, 1 stretch (512 bytes) outside every message holds "
       "data, written to rest"},
  };
  for (const auto& row : kRows) EXPECT_EQ(Summary(row.stats, "out", row.deep, row.salvage), row.expected);
}

#ifndef _WIN32
// An existing output folder that allowed more than the mailbox is narrowed
// to it, and the summary says which folders were: the output's own, and a
// Maildir's cur/, new/ and tmp/; a second run narrows nothing and says so.
TEST(Summary, TellsOfTheOutputFoldersNarrowed) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  testing::WriteFile(box, testing::Block("Date: 1\r\n\r\nbody\r\n.\r\n"));
  ASSERT_EQ(::chmod(box.c_str(), 0600), 0);
  const std::string eml = dir.File("eml");
  const std::string md = dir.File("md");
  std::filesystem::create_directories(testing::Utf8Path(eml));
  for (const char* sub : {"", "/cur", "/new"}) std::filesystem::create_directories(testing::Utf8Path(md + sub));
  for (const std::string& folder : {eml, md, md + "/cur", md + "/new"}) ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  ::chmod(md.c_str(), 0700);  // only its cur/ and new/ allow more
  const struct {
    const char* format;
    std::string output;
    std::string narrowed;  // what the first run says
  } rows[] = {
      {"eml", eml, "; " + eml + " made as private as the mailbox"},
      {"maildir", md, "; " + md + "/cur, " + md + "/new made as private as the mailbox"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.format);
    for (const bool first : {true, false}) {
      std::ostringstream out;
      std::ostringstream err;
      ASSERT_EQ(cli::Run({"velmora-export", "--format", row.format, box, row.output}, out, err), 0) << err.str();
      const std::string line = err.str();
      const std::string tail = first ? row.narrowed + "\n" : " bytes written to " + row.output + "\n";
      ASSERT_GE(line.size(), tail.size());
      EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
    }
  }
  struct stat st;
  ASSERT_EQ(::stat((md + "/cur").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}
#endif

}  // namespace
}  // namespace velmora::cli
