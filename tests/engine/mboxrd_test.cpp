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
