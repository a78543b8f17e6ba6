// The mboxrd output: separator, line endings, quoting, and the empty line
// after each message, whatever pieces the text arrives in.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "mboxrd_writer.h"
#include "memory_stream.h"
#include "output_buffer.h"

namespace velmora {
namespace {

using testing::MemorySink;

// Feeds `text` as one message, cut at `cut`, and returns the output.
std::string WriteMessage(const std::string& text, std::size_t cut) {
  MemorySink sink;
  OutputBuffer out(sink, 64);
  MboxrdWriter writer(out);
  EXPECT_TRUE(writer.BeginMessage(0).ok());
  EXPECT_TRUE(writer.Append(text.data(), cut).ok());
  EXPECT_TRUE(writer.Append(text.data() + cut, text.size() - cut).ok());
  EXPECT_TRUE(writer.EndMessage(true).ok());
  EXPECT_TRUE(out.Flush().ok());
  return sink.bytes;
}

// What a reader does to get the message back: drop the separator and the
// empty line after the message, take one ">" off each ">>*From " line.
std::string Unquote(std::string body) {
  return std::regex_replace(body, std::regex("^>(>*From )", std::regex::multiline), "$1");
}

TEST(Mboxrd, QuotingThenUnquotingGivesTheLinesBack) {
  const char* kLines[] = {
      "From here on",
      ">From here on",
      ">>From here on",
      ">>>>>>>>>>>>>>>>>>>>From deep",
      "From",
      "From:",
      "Fromage",
      ">From",
      ">",
      ">>",
      "> From x",
      " From x",
      "FROM x",
      "From  x",
      "xFrom x",
      "",
      "F",
      "Fro",
      ">F",
      ">>Fro",
  };
  for (const char* line : kLines) {
    const std::string message = std::string("Date: 1\r\n\r\n") + line + "\r\n" + line + "\r\nend\r\n";
    const std::string lf = std::string("Date: 1\n\n") + line + "\n" + line + "\nend\n";
    for (std::size_t cut = 0; cut <= message.size(); ++cut) {
      SCOPED_TRACE(std::string(line) + " cut at " + std::to_string(cut));
      const std::string written = WriteMessage(message, cut);
      const std::size_t body = written.find('\n') + 1;
      ASSERT_EQ(written.substr(0, 5), "From ");
      ASSERT_EQ(written.substr(written.size() - 2), "\n\n");
      const std::string text = written.substr(body, written.size() - body - 1);
      // Nothing a reader splits on is left in the text.
      EXPECT_EQ(text.find("\nFrom "), std::string::npos);
      EXPECT_EQ(Unquote(text), lf);
    }
  }
}

TEST(Mboxrd, SeparatorCarriesSenderAndDate) {
  EXPECT_EQ(MboxrdSeparator("Return-Path: <a@example.jp>\r\nDate: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\n"),
            "From a@example.jp Tue Mar  5 00:15:00 2024\n");
  EXPECT_EQ(MboxrdSeparator("Received: from x; Tue, 5 Mar 2024 09:15:00 +0900\r\nDate: never\r\n\r\n"),
            "From MAILER-DAEMON Tue Mar  5 00:15:00 2024\n");
  EXPECT_EQ(MboxrdSeparator("Subject: none\r\n\r\n"), "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\n");
}

// The separators of an export remember the last dates they read and wrote:
// each must still be the one made for its headers alone, whatever came
// before it.
TEST(Mboxrd, SeparatorsOfAnExportAreEachMessagesOwn) {
  const std::string kHeaders[] = {
      "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\n",
      "Return-Path: <a@example.jp>\r\nDate: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\n",
      "Date: Tue, 5 Mar 2024 09:15:01 +0900\r\n\r\n",
      "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\n",
      "Date: never\r\n\r\n",
      "Date: never\r\nReceived: from x; Wed, 6 Mar 2024 09:15:00 +0000\r\n\r\n",
      "Received: from x; Wed, 6 Mar 2024 09:15:00 +0000\r\n\r\n",
      "Received: from x; never\r\nDate: never\r\n\r\n",
      "Received: from x by y\r\nDate: Wed, 6 Mar 2024 09:15:00 +0000\r\n\r\n",
      "Received: from x by y\r\n\r\n",
      "Date: never\r\nReceived: from x; never\r\n\r\n",
      "Date:\r\n Tue, 5 Mar 2024\r\n 09:15:00 +0900\r\n\r\n",
      "Date: Tue, 5 Mar 2024 09:15:00 +0900 (" + std::string(200, 'c') + ")\r\n\r\n",
      "Date: Tue, 5 Mar 2024 09:15:00 +0900 (" + std::string(200, 'c') + ")\r\n\r\n",
      "Subject: none\r\n\r\n",
      "Date: Thu, 1 Jan 1970 00:00:00 +0000\r\nReturn-Path: <>\r\n\r\n",
      "Return-Path: <b@example.jp>\r\n\r\n",
      "Date: Tue, 5 Mar 2024 09:15:00 +0900",
      "",
  };
  constexpr std::size_t kCount = std::size(kHeaders);
  // Every order of three kinds, and each header set after each other.
  SeparatorLines separators;
  for (std::size_t step = 1; step < kCount; ++step) {
    for (std::size_t i = 0, at = 0; i < 2 * kCount; ++i, at = (at + step) % kCount) {
      const std::string fresh = std::string(SeparatorLines().For(kHeaders[at]));
      ASSERT_EQ(separators.For(kHeaders[at]), fresh) << "step " << step << ", " << kHeaders[at];
    }
  }
  EXPECT_EQ(MboxrdSeparator(kHeaders[2]), "From MAILER-DAEMON Tue Mar  5 00:15:01 2024\n");
  EXPECT_EQ(MboxrdSeparator(kHeaders[5]), "From MAILER-DAEMON Wed Mar  6 09:15:00 2024\n");
  EXPECT_EQ(MboxrdSeparator(kHeaders[7]), "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\n");
  EXPECT_EQ(MboxrdSeparator(kHeaders[11]), "From MAILER-DAEMON Tue Mar  5 00:15:00 2024\n");
}

// A message is written alike whether its header section comes whole in
// one call or byte by byte.
TEST(Mboxrd, AHeaderSectionInOnePieceIsWrittenAsInMany) {
  const std::string kTexts[] = {
      "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\nFrom here\r\n",
      "\r\nDate: Tue, 5 Mar 2024 09:15:00 +0900\r\n",
      "\nbody\n",
      "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\nno empty line\r\n",
      "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\r\n\r\nbody\r\n",
      "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n \r\n\n>From x\n",
      "X: " + std::string(HeaderCollector::kLimit, 'x') + "\r\nDate: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\nb\r\n",
      "X: " + std::string(HeaderCollector::kLimit - 8, 'x') + "\r\n\r\nDate: Tue, 5 Mar 2024 09:15:00 +0900\r\n",
      "X: " + std::string(HeaderCollector::kLimit - 5, 'x') + "\r\n\r\nDate: Tue, 5 Mar 2024 09:15:00 +0900\r\n",
      "X: " + std::string(HeaderCollector::kLimit - 7, 'x') + "\r\nDate: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\n",
  };
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.substr(0, 60));
    // Its first byte alone holds no whole header section (but for one
    // that is just an empty line): the rest is gathered as it comes.
    EXPECT_EQ(WriteMessage(text, 0), WriteMessage(text, 1));
    // (A section cut at the limit is cut where the pieces end.)
    if (text.size() > HeaderCollector::kLimit) continue;
    MemorySink sink;
    OutputBuffer out(sink, 64);
    MboxrdWriter writer(out);
    ASSERT_TRUE(writer.BeginMessage(0).ok());
    for (const char& c : text) ASSERT_TRUE(writer.Append(&c, 1).ok());
    ASSERT_TRUE(writer.EndMessage(true).ok());
    ASSERT_TRUE(out.Flush().ok());
    EXPECT_EQ(WriteMessage(text, 0), sink.bytes);
  }
}

TEST(Mboxrd, AWriteErrorIsPassedOn) {
  MemorySink sink(10);
  OutputBuffer out(sink, 4);
  MboxrdWriter writer(out);
  const std::string text = "Date: 1\r\n\r\nbody\r\n";
  Status status = writer.BeginMessage(0);
  if (status.ok()) status = writer.Append(text.data(), text.size());
  if (status.ok()) status = writer.EndMessage(true);
  if (status.ok()) status = out.Flush();
  EXPECT_EQ(status.failure().kind, ExportError::kOutputWrite);
  EXPECT_EQ(status.failure().error.code(), ENOSPC);
}

}  // namespace
}  // namespace velmora
