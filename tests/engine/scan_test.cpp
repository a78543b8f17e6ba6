// The scan and the export format, on mailboxes built in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "blocks.h"
#include "classic_writer.h"
#include "memory_stream.h"
#include "output_buffer.h"
#include "reference_model.h"
#include "scanner.h"

namespace velmora {
namespace {

using testing::MemorySink;
using testing::MemorySource;

constexpr char kSep[] = "From export\r\n";

using testing::Block;

struct Scanned {
  std::string output;
  ScanOutcome outcome;
};

Scanned ScanBytes(std::string_view mailbox, std::size_t window = kDefaultWindowSize,
                  std::size_t sink_capacity = SIZE_MAX, std::uint64_t fail_read_at = UINT64_MAX,
                  InnerStarts inner = InnerStarts::kExportAll) {
  MemorySource source(mailbox, fail_read_at);
  MemorySink sink(sink_capacity);
  OutputBuffer out(sink, 256);
  ClassicWriter writer(out);
  Scanned scanned;
  scanned.outcome = ScanMailbox(source, writer, inner, window);
  if (scanned.outcome.kind != ScanOutcome::Kind::kWriteFailed) {
    if (Status status = out.Flush(); !status.ok()) {
      scanned.outcome.kind = ScanOutcome::Kind::kWriteFailed;
      scanned.outcome.status = std::move(status);
    }
  }
  scanned.output = sink.bytes;
  return scanned;
}

struct Case {
  const char* name;
  std::string mailbox;
  std::string expected;
};

const std::string kLongDotLine = "." + std::string(1022, 'a') + "." + std::string(474, 'b') + "\r\n";
const std::string kLine1023 = std::string(1023, 'c');
const std::string kInnerAtBoundary = "Date: outer\r\n" + std::string(497, 'p') + "\r\nReceived: inner\r\nbody\r\n";

const Case kCases[] = {
    {"empty mailbox", "", ""},
    {"no block starts a message", Block("Subject: hi\r\n") + Block("X-Date: 1\r\n.\r\n"), ""},
    {"lower-case date: starts a message", Block("date: 1\r\nbody\r\n.\r\n"), std::string(kSep) + "date: 1\r\nbody\r\n"},
    {"upper-case RECEIVED: starts a message", Block("RECEIVED: x\r\n.\r\n"), std::string(kSep) + "RECEIVED: x\r\n"},
    {"Return-Path: starts a message", Block("return-path: <a@b>\r\n.\r\n"),
     std::string(kSep) + "return-path: <a@b>\r\n"},
    {"a prefix without its colon does not", Block("Received from x\r\n.\r\n"), ""},
    {"a prefix cut short by the end of the file does not", Block("x") + "Return-Path", ""},
    {"only letters are folded, not the colon", Block("DATE\x1a x\r\n.\r\n"), ""},
    {"two messages with filler, nothing between them",
     Block("Received: a\r\nhello\r\n.\r\n") + Block("") + Block("Date: b\r\nworld\r\n.\r\n"),
     std::string(kSep) + "Received: a\r\nhello\r\n" + kSep + "Date: b\r\nworld\r\n"},
    {"a message off a block boundary is not found", Block(std::string(100, '~') + "Date: x\r\nbody\r\n.\r\n"), ""},
    {"one leading dot is removed per line", Block("Date: x\r\n..\r\n.text\r\n...\r\n.\n a.b\r\n.\r\n"),
     std::string(kSep) + "Date: x\r\n.\r\ntext\r\n..\r\n\n a.b\r\n"},
    {"dot CR without LF at the end of the file is not an end line", Block("x") + "Date: x\r\n.\r",
     std::string(kSep) + "Date: x\r\n\r"},
    {"a long line loses only its first dot, the line after starts again",
     Block("Date: x\r\n" + kLongDotLine + ".next\r\n.\r\n"),
     std::string(kSep) + "Date: x\r\n" + kLongDotLine.substr(1) + "next\r\n"},
    {"dot CR LF after a 1023-byte piece does not end the message",
     Block("Date: x\r\n" + kLine1023 + ".\r\nmore\r\n.\r\n"),
     std::string(kSep) + "Date: x\r\n" + kLine1023 + ".\r\nmore\r\n"},
    {"a message without its end line runs on, and the next is found again",
     Block("Date: 1\r\nno end\r\n") + Block("Date: 2\r\nbody\r\n.\r\n"),
     std::string(kSep) + Block("Date: 1\r\nno end\r\n") + "Date: 2\r\nbody\r\n" + kSep + "Date: 2\r\nbody\r\n"},
    {"a message that runs to the end of the file ends the scan",
     Block("Date: 1\r\nno end\r\n") + "Date: 2\r\nno end either\r\n",
     std::string(kSep) + Block("Date: 1\r\nno end\r\n") + "Date: 2\r\nno end either\r\n"},
    {"a header line on a block boundary inside a message starts a partial export", Block(kInnerAtBoundary + ".\r\n"),
     std::string(kSep) + kInnerAtBoundary + kSep + "Received: inner\r\nbody\r\n"},
    {"an end line across a block boundary",
     Block("Date: x\r\n" + std::string(499, 'q') + "\r\n.\r\n") + Block("Date: y\r\n.\r\n"),
     std::string(kSep) + "Date: x\r\n" + std::string(499, 'q') + "\r\n" + kSep + "Date: y\r\n"},
    {"NUL bytes are copied like any other", Block(std::string("Date: a\0b\r\n\0.x\r\n.\r\n", 19)),
     std::string(kSep) + std::string("Date: a\0b\r\n\0.x\r\n", 16)},
    {"body lines starting with From are not quoted", Block("Date: x\r\nFrom me\r\n>From you\r\n.\r\n"),
     std::string(kSep) + "Date: x\r\nFrom me\r\n>From you\r\n"},
    {"lone LF lines", Block("Date: x\n.\n.\r\n"), std::string(kSep) + "Date: x\n\n"},
};

class ScanCases : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ScanCases, MatchTheExpectedExportAndTheModel) {
  const std::size_t window = GetParam();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Scanned scanned = ScanBytes(c.mailbox, window);
    EXPECT_EQ(scanned.outcome.kind, ScanOutcome::Kind::kComplete);
    EXPECT_EQ(scanned.output, c.expected);
    EXPECT_EQ(testing::ReferenceExport(c.mailbox).output, c.expected);
  }
}

// Small windows make every prefix, dot and end line fall near a refill.
INSTANTIATE_TEST_SUITE_P(WindowSizes, ScanCases, ::testing::Values(64, 97, 600, kDefaultWindowSize));

Scanned ScanSkippingLineStarts(std::string_view mailbox, std::size_t window) {
  return ScanBytes(mailbox, window, SIZE_MAX, UINT64_MAX, InnerStarts::kSkipLineStarts);
}

struct InnerCase {
  const char* name;
  std::string mailbox;
  std::string expected;
  std::uint64_t inner_exports;
  std::uint64_t skipped_starts;
};

// Fills `text` with `filler` up to `size` bytes.
std::string FilledTo(std::string text, std::size_t size, char filler) {
  text.resize(size, filler);
  return text;
}

// A bounce: the returned message's header lines in the body, one of them
// starting the second block.
const std::string kBounce = FilledTo("Date: outer\r\n\r\n--- returned ---\r\n", 510, 'p') +
                            "\r\nReceived: inner\r\nReturn-Path: <x>\r\n\r\nbody\r\n";
// A header-like text inside a line, starting the second block.
const std::string kMidLine = FilledTo("Date: outer\r\n", 512, 'p') + "Received: no line start\r\n";
const std::string kLostEnd = Block("Date: 1\r\nlost its end line\r\n");

const InnerCase kInnerCases[] = {
    {"a line start inside a message is its body", Block(kBounce + ".\r\n") + Block("Date: 2\r\n.\r\n"),
     std::string(kSep) + kBounce + kSep + "Date: 2\r\n", 0, 1},
    {"a start inside a line is kept as a message", Block(kMidLine + ".\r\n"),
     std::string(kSep) + kMidLine + kSep + "Received: no line start\r\n", 1, 0},
    {"the message after a lost end line is found again", kLostEnd + Block("Date: 2\r\nb\r\n.\r\n"),
     std::string(kSep) + kLostEnd + "Date: 2\r\nb\r\n" + kSep + "Date: 2\r\nb\r\n", 1, 0},
    {"... unless the lost end line leaves it at a line start",
     FilledTo("Date: 1\r\n", 510, 'q') + "\r\n" + Block("Date: 2\r\nb\r\n.\r\n"),
     std::string(kSep) + FilledTo("Date: 1\r\n", 510, 'q') + "\r\nDate: 2\r\nb\r\n", 0, 1},
    {"starts inside a message that runs to the end are not counted", Block(kBounce) + "no end",
     std::string(kSep) + Block(kBounce) + "no end", 0, 0},
    {"skipped, then kept, inside one message", Block(FilledTo(kBounce, 1024, 'z') + "Date: mid-line\r\n.\r\n"),
     std::string(kSep) + FilledTo(kBounce, 1024, 'z') + "Date: mid-line\r\n" + kSep + "Date: mid-line\r\n", 1, 1},
};

TEST(InnerStarts, SkippingLineStartsKeepsEveryOtherStart) {
  ASSERT_EQ(kBounce.find("Received:"), 512u);
  for (const std::size_t window : {std::size_t{64}, std::size_t{97}, std::size_t{600}, kDefaultWindowSize}) {
    for (const InnerCase& c : kInnerCases) {
      SCOPED_TRACE(std::string(c.name) + ", window " + std::to_string(window));
      const Scanned scanned = ScanSkippingLineStarts(c.mailbox, window);
      EXPECT_EQ(scanned.outcome.kind, ScanOutcome::Kind::kComplete);
      EXPECT_EQ(scanned.output, c.expected);
      EXPECT_EQ(scanned.outcome.inner_exports, c.inner_exports);
      EXPECT_EQ(scanned.outcome.skipped_starts, c.skipped_starts);
      const testing::ModelResult model = testing::ReferenceExport(c.mailbox, true);
      EXPECT_EQ(model.output, c.expected);
      EXPECT_EQ(model.skipped_starts, c.skipped_starts);
    }
  }
}

// A line of dots longer than the read window, the output buffer and the
// scan's own buffer (64 KiB) is cut into pieces wherever one of them ends:
// only its first dot starts a line, each piece after continues it.
TEST(LongLines, OnlyTheFirstPieceOfALineIsALineStart) {
  const std::string line = std::string(70000, '.') + "\r\n";
  const std::string mailbox = Block("Date: x\r\n" + line + ".line start\r\n.\r\n");
  const std::string expected = std::string(kSep) + "Date: x\r\n" + line.substr(1) + "line start\r\n";
  for (const std::size_t window : {std::size_t{64}, std::size_t{97}, std::size_t{600}, kDefaultWindowSize}) {
    for (const std::size_t buffer : {std::size_t{256}, std::size_t{4096}, std::size_t{1} << 20}) {
      SCOPED_TRACE("window " + std::to_string(window) + ", output buffer " + std::to_string(buffer));
      MemorySource source(mailbox);
      MemorySink sink;
      OutputBuffer out(sink, buffer);
      ClassicWriter writer(out);
      EXPECT_EQ(ScanMailbox(source, writer, InnerStarts::kExportAll, window).kind, ScanOutcome::Kind::kComplete);
      ASSERT_TRUE(out.Flush().ok());
      // The output is too long to print: where it first differs says enough.
      const auto differs = std::mismatch(sink.bytes.begin(), sink.bytes.end(), expected.begin(), expected.end());
      EXPECT_EQ(sink.bytes.size(), expected.size());
      EXPECT_TRUE(sink.bytes == expected) << "first difference at byte " << (differs.first - sink.bytes.begin());
    }
  }
  EXPECT_EQ(testing::ReferenceExport(mailbox).output, expected);
}

TEST(ScanStats, CountsMessagesAndBytesRead) {
  const std::string mailbox = Block("Date: 1\r\n.\r\n") + Block("Date: 2\r\n.\r\n");
  const Scanned scanned = ScanBytes(mailbox);
  EXPECT_EQ(scanned.outcome.messages, 2u);
  EXPECT_EQ(scanned.outcome.bytes_read, mailbox.size());
}

TEST(ScanStats, BytesReadAgainAreCountedApartFromTheMailboxSize) {
  // Every block starts a line "Received:", one end line at the end: the
  // classic scan goes back to each block and reads the rest again.
  std::string mailbox;
  for (int i = 0; i < 16; ++i) mailbox += FilledTo("Received: " + std::to_string(i) + "\r\n", 510, 'x') + "\r\n";
  mailbox += ".\r\n";
  const Scanned scanned = ScanBytes(mailbox, 1024);
  EXPECT_EQ(scanned.outcome.messages, 16u);
  EXPECT_EQ(scanned.outcome.inner_exports, 15u);
  EXPECT_EQ(scanned.outcome.bytes_read, mailbox.size());
  EXPECT_GT(scanned.outcome.bytes_reread, mailbox.size());
  const Scanned once = ScanSkippingLineStarts(mailbox, 1024);
  EXPECT_EQ(once.outcome.messages, 1u);
  EXPECT_EQ(once.outcome.skipped_starts, 15u);
  EXPECT_EQ(once.outcome.bytes_read, mailbox.size());
  EXPECT_EQ(once.outcome.bytes_reread, 0u);
}

const std::string kTwoMessages =
    Block("Date: 1\r\n" + std::string(700, 'x') + "\r\n.\r\n") + Block("Date: 2\r\nb\r\n.\r\n");

TEST(ScanFailures, AWriteFailureStopsTheScanAndKeepsWhatWasWritten) {
  const std::string full = ScanBytes(kTwoMessages).output;
  for (std::size_t capacity : {0, 5, 13, 400, 730}) {
    SCOPED_TRACE(capacity);
    const Scanned scanned = ScanBytes(kTwoMessages, 64, capacity);
    EXPECT_EQ(scanned.outcome.kind, ScanOutcome::Kind::kWriteFailed);
    EXPECT_EQ(scanned.outcome.status.failure().error.code(), ENOSPC);
    EXPECT_EQ(scanned.output, full.substr(0, capacity));
  }
}

TEST(ScanFailures, AReadFailureIsReportedNotTakenForTheEnd) {
  const std::string full = ScanBytes(kTwoMessages).output;
  for (std::uint64_t fail_at : {0, 100, 1024, 1500}) {
    SCOPED_TRACE(fail_at);
    const Scanned scanned = ScanBytes(kTwoMessages, 64, SIZE_MAX, fail_at);
    EXPECT_EQ(scanned.outcome.kind, ScanOutcome::Kind::kReadFailed);
    EXPECT_EQ(scanned.outcome.status.failure().error.code(), EIO);
    EXPECT_EQ(scanned.output, full.substr(0, scanned.output.size()));
  }
}

}  // namespace
}  // namespace velmora
