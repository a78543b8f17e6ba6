// The scan's calls handed to a writer on a thread of its own: the writer
// must get exactly the calls and bytes the scan made, in order, and none
// after the one it failed at.
#include "write_behind.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "recording_writer.h"

namespace velmora {
namespace {

// Messages of every size the batches of batch_size bytes meet: tiny ones,
// one exactly filling what a batch holds, one several batches long; filled
// in place where the writer offers room, else appended; with the notes and
// stretches between them.
void Script(MessageWriter& writer, int messages, std::size_t batch_size) {
  for (int i = 0; i < messages; ++i) {
    if (i % 7 == 3) writer.NoteInnerStart(i % 2 == 0);
    if (i % 11 == 5) writer.NoteOffGrid(i % 2 == 0);
    if (i % 13 == 6) {
      StretchInfo stretch;
      stretch.offset = 512u * i - 100;
      stretch.size = 50 + i;
      stretch.left_over = i % 2 == 0;
      stretch.holds_start = i % 3 == 0;
      stretch.first_line = std::string(static_cast<std::size_t>(i % 200), 'z');
      writer.NoteStretch(stretch);
    }
    // Offsets past what a record holds itself, too.
    const std::uint64_t offset = i == 30 ? (std::uint64_t{1} << 48) + 7 : i == 31 ? ~std::uint64_t{0} : 512u * i;
    ASSERT_TRUE(writer.BeginMessage(offset).ok());
    const std::size_t size = i == 10 ? batch_size * 3 + 17 : i == 20 ? batch_size - 16 : 1 + i % 97;
    std::string text(size, static_cast<char>('a' + i % 26));
    text[0] = static_cast<char>('0' + i % 10);
    if (i % 3 == 0) {
      std::size_t done = 0;
      while (done < size) {
        std::size_t room = 0;
        char* space = writer.Space(&room);
        if (space == nullptr || room == 0) {
          ASSERT_TRUE(writer.Append(text.data() + done, size - done).ok());
          break;
        }
        const std::size_t take = std::min(room, size - done);
        std::memcpy(space, text.data() + done, take);
        std::memset(space + take, '#', room - take < 128 ? room - take : 128);  // scratch past it
        ASSERT_TRUE(writer.Commit(take).ok());
        done += take;
      }
    } else {
      ASSERT_TRUE(writer.Append(text.data(), size / 2).ok());
      ASSERT_TRUE(writer.Append(text.data() + size / 2, size - size / 2).ok());
    }
    ASSERT_TRUE(writer.EndMessage(i % 5 != 4).ok());
  }
}

TEST(WriteBehind, TheWriterGetsEveryCallInOrder) {
  for (const WriteBehind::Batching batching : {WriteBehind::kForFiles, WriteBehind::kForListing}) {
    SCOPED_TRACE(batching.size);
    Recorder direct;
    Script(direct, 5000, batching.size);
    Recorder behind_it;
    WriteBehind behind(behind_it, batching);
    ASSERT_TRUE(behind.Start());
    Script(behind, 5000, batching.size);
    ASSERT_TRUE(behind.Drain().ok());
    EXPECT_EQ(behind.messages_begun(), 5000u);
    const std::string expected = direct.log();
    ASSERT_EQ(behind_it.log().size(), expected.size());
    EXPECT_TRUE(behind_it.log() == expected);
  }
}

// A listing's tiny messages: a note that a message is off the grid and
// its start, and its body's summary and its end, travel as one record
// each; the writer must still get each call, with its own flag and value,
// wherever a batch ends among them, and none of another message's.
TEST(WriteBehind, AListingsCallsReachTheWriterAsMadeWhereverBatchesEnd) {
  for (const WriteBehind::Batching batching : {WriteBehind::kForFiles, WriteBehind::kForListing}) {
    SCOPED_TRACE(batching.size);
    const auto script = [](MessageWriter& writer) {
      const std::string header = "Subject: x\r\n\r\n";
      for (int i = 0; i < 60000; ++i) {
        if (i % 3 != 0) writer.NoteOffGrid(i % 5 == 0);
        const std::uint64_t offset = i % 1000 == 7 ? (std::uint64_t{1} << 48) + i : 300u * i;
        ASSERT_TRUE(writer.BeginMessage(offset).ok());
        ASSERT_TRUE(writer.Append(header.data(), 1 + i % header.size()).ok());
        if (i % 4 != 3) {
          ASSERT_TRUE(writer.SkipBody(static_cast<std::uint64_t>(i % 300), i % 7 == 0).ok());
        }
        if (i % 9 == 2) {
          ASSERT_TRUE(writer.SkipBody(5, i % 2 == 0).ok());
        }
        if (i % 5000 == 11) {
          ASSERT_TRUE(writer.SkipBody(std::uint64_t{1} << 49, false).ok());
        }
        ASSERT_TRUE(writer.EndMessage(i % 6 != 1).ok());
      }
    };
    Recorder direct(0, true);
    script(direct);
    Recorder behind_it(0, true);
    WriteBehind behind(behind_it, batching);
    ASSERT_TRUE(behind.Start());
    script(behind);
    ASSERT_TRUE(behind.Drain().ok());
    EXPECT_EQ(behind.messages_begun(), 60000u);
    const std::string expected = direct.log();
    ASSERT_EQ(behind_it.log().size(), expected.size());
    EXPECT_TRUE(behind_it.log() == expected);
  }
}

// The scan runs ahead: the failure reaches it some calls later, and what it
// handed over after the failing call never reaches the writer. With the
// listing's batches the scan waits for free ones most of the time, and the
// failure must wake it.
TEST(WriteBehind, NothingAfterTheFailureReachesTheWriter) {
  constexpr int kFailAt = 3000;
  for (const WriteBehind::Batching batching : {WriteBehind::kForFiles, WriteBehind::kForListing}) {
    SCOPED_TRACE(batching.size);
    Recorder behind_it(kFailAt);
    WriteBehind behind(behind_it, batching);
    ASSERT_TRUE(behind.Start());
    Status failed;
    const std::string text(40, 'x');
    for (int i = 0; i < 1000000 && failed.ok(); ++i) {
      failed = behind.BeginMessage(512u * i);
      if (failed.ok()) failed = behind.Append(text.data(), text.size());
      if (failed.ok()) failed = behind.EndMessage(true);
    }
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failure().path, "message 3000");
    const Status finished = behind.Drain();
    EXPECT_EQ(finished.failure().kind, ExportError::kOutputOpen);
    EXPECT_EQ(finished.failure().path, "message 3000");
    EXPECT_EQ(behind.messages_begun(), static_cast<std::uint64_t>(kFailAt));
    const std::string log = behind_it.log();
    std::string last = "B";
    last += std::to_string(512u * (kFailAt - 1));
    last += ' ';
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
  }
}

}  // namespace
}  // namespace velmora
