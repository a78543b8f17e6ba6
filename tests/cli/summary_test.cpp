// The line that tells what an export did.
#include "summary.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora::cli
