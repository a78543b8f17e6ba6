// The LF line form of mboxrd and Maildir, wherever the scan cuts the text:
// each CR LF becomes LF and a CR without LF stays. Maildir's file holds
// just that; mboxrd adds its separator, a line end where the text lacks its
// last one, and the empty line.
#include <gtest/gtest.h>

#include <string>

#include "lf_text.h"
#include "mboxrd_writer.h"
#include "memory_message_files.h"
#include "memory_stream.h"
#include "message_files.h"
#include "output_buffer.h"

namespace velmora {
namespace {

// Feeds text to writer as one message, cut at `cut`.
void WriteCut(MessageWriter& writer, const std::string& text, std::size_t cut) {
  EXPECT_TRUE(writer.BeginMessage(0).ok());
  EXPECT_TRUE(writer.Append(text.data(), cut).ok());
  EXPECT_TRUE(writer.Append(text.data() + cut, text.size() - cut).ok());
  EXPECT_TRUE(writer.EndMessage(true).ok());
}

TEST(LfLines, CrLfBecomesLfAndALoneCrStaysWhereverTheTextIsCut) {
  const struct {
    const char* name;
    std::string text;
    std::string lf;
  } kCases[] = {
      {"CR LF", "Date: 1\r\n\r\nab\r\n", "Date: 1\n\nab\n"},
      {"LF alone", "Date: 1\n\nab\n", "Date: 1\n\nab\n"},
      {"lone CR", "Date: 1\r\n\r\na\rb\r\n", "Date: 1\n\na\rb\n"},
      {"CR CR LF", "Date: 1\r\n\r\nab\r\r\n", "Date: 1\n\nab\r\n"},
      {"CR at the very end", "Date: 1\r\n\r\nab\r", "Date: 1\n\nab\r"},
      {"no line end at the end", "Date: 1\r\n\r\nab", "Date: 1\n\nab"},
      {"ends in an empty line", "Date: 1\r\n\r\nab\r\n\r\n", "Date: 1\n\nab\n\n"},
      {"no header end", "Date: 1\r\nX: 2\r\n", "Date: 1\nX: 2\n"},
      {"NUL bytes", std::string("Date: 1\r\n\r\na\0b\r\n", 16), std::string("Date: 1\n\na\0b\n", 13)},
  };
  for (const auto& c : kCases) {
    const bool ends_in_lf = !c.lf.empty() && c.lf.back() == '\n';
    const std::string mboxrd = "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\n" + c.lf + (ends_in_lf ? "\n" : "\n\n");
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      testing::MemoryMessageFiles files;
      MessageFileWriter maildir(files);
      LfText lf(maildir);
      WriteCut(lf, c.text, cut);
      ASSERT_EQ(files.placed.size(), 1u);
      EXPECT_EQ(files.placed[0], c.lf);

      testing::MemorySink sink;
      OutputBuffer out(sink, 64);
      MboxrdWriter writer(out);
      WriteCut(writer, c.text, cut);
      EXPECT_TRUE(out.Flush().ok());
      EXPECT_EQ(sink.bytes, mboxrd);
    }
  }
}

}  // namespace
}  // namespace velmora
