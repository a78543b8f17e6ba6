// A listing's description of a message is the same whether its header
// section reaches the writer whole, and is read where it lies, or in
// pieces that the writer gathers.
#include "list_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "header_gap.h"
#include "message_headers.h"

namespace velmora {
namespace {

constexpr std::size_t kHeaderSection = ~std::size_t{0};

// Where the header section of text ends, after its empty line (the end of
// text when it has none): what the scan hands a listing first.
std::size_t HeaderSectionSize(const std::string& text) {
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t lf = text.find('\n', begin);
    if (lf == std::string::npos) break;
    if (lf == begin || (lf == begin + 1 && text[begin] == '\r')) return lf + 1;
    begin = lf + 1;
  }
  return text.size();
}

// The descriptions of the messages, one after the other, each handed over
// as a first piece of `first` bytes (kHeaderSection: its header section, as
// the scan hands it over), then pieces of at most `piece` bytes (0: whole).
std::vector<MessageInfo> Described(const std::vector<std::string>& texts, std::size_t first, std::size_t piece) {
  std::vector<MessageInfo> described;
  const std::function<void(const MessageInfo&)> on_message = [&](const MessageInfo& m) { described.push_back(m); };
  const std::function<void(const StretchInfo&)> on_stretch;
  ListWriter writer(on_message, on_stretch);
  std::uint64_t offset = 0;
  for (const std::string& text : texts) {
    EXPECT_TRUE(writer.BeginMessage(offset).ok());
    const std::size_t head = first == kHeaderSection ? HeaderSectionSize(text) : std::min(first, text.size());
    EXPECT_TRUE(writer.Append(text.data(), head).ok());
    const std::size_t step = piece == 0 ? text.size() : piece;
    for (std::size_t at = head; at < text.size(); at += step) {
      EXPECT_TRUE(writer.Append(text.data() + at, std::min(step, text.size() - at)).ok());
    }
    EXPECT_TRUE(writer.EndMessage(true).ok());
    offset += 512 * (1 + text.size() / 512);
  }
  writer.HandOnLast();
  return described;
}

TEST(ListWriter, DescribesAWholeHeaderSectionAsOneInPieces) {
  const std::string kLate = "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\nFrom: late\r\n";
  const auto fields = [](int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "X-" + std::to_string(i) + ": v\r\n";
    return lines;
  };
  const std::vector<std::string> kTexts = {
      "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\nFrom: a <a@example.jp>\r\nSubject: one\r\n\r\nbody\r\n",
      "Subject: folded\r\n on two lines\r\nFrom: b\r\n\r\nFrom: not a field\r\n",
      "\r\nDate: after the empty line\r\n",
      "Date: runs into text\r\nthis is text\r\nSubject: still found\r\n\r\nbody\r\n",
      "Date: no empty line\r\nSubject: x\r\n",
      "\nSubject: an LF alone\n",
      "Date: x\r\n\r\r\n\r\nSubject: after\r\n",
      "X: " + std::string(HeaderCollector::kLimit, 'x') + "\r\n" + kLate + "\r\n",
      "X: " + std::string(HeaderCollector::kLimit - 7, 'x') + "\r\n" + kLate + "\r\n",
      "X: " + std::string(HeaderCollector::kLimit - 8, 'x') + "\r\n\r\n" + kLate,
      ">From a quoted line\r\nDate: x\r\n\r\nbody\r\n",
      "Date: x\r\nFrom a line\r\n\r\nbody\r\n",
      "Date: x\r\n>>>From: no From line\r\nFrom\r\nFro\r\n>\r\n\rFrom x\r\n\r\nbody\r\n",
      "Date: x\r\n\r\n>From only the body\r\n",
      fields(40) + "Subject: far down\r\n continued\r\n\r\nbody\r\n",
      fields(31) + "Subject: the 32nd line\r\n\r\n",
      fields(32) + "Subject: the 33rd line\r\n\r\n",
      fields(40) + "no field\r\nSubject: after text\r\n\r\n",
      // Lines a quick look at field names could read otherwise.
      "\rDate: after a CR\r\nDATE: upper case\r\nfrom:lower case\r\nsUbJeCt : blanks before the colon\r\n\r\n",
      "Date\r: a CR in the name\r\nFrom x: a blank in the name\r\nX-From: another name\r\nFate: f\r\n\r\n",
      "Date:\r\nFrom: \t blanks \t \r\nSubject:\tfolded\r\n\ton a tab\r\nDate: the second\r\n\r\n",
      "Date" + std::string(1000, ' ') + ": the colon too far\r\nFrom: after\r\n\r\n",
      "Subject: LF only\nFrom: x\n continued\n\nbody\n",
      "From a line first\r\n>>From another\r\nDate: x\r\n\r\n",
      "Subject: the last\r\n\r\n",
  };
  const std::vector<MessageInfo> whole = Described(kTexts, kHeaderSection, 0);
  ASSERT_EQ(whole.size(), kTexts.size());
  EXPECT_EQ(whole[0].date, "Tue, 5 Mar 2024 09:15:00 +0900");
  EXPECT_EQ(whole[0].from, "a <a@example.jp>");
  EXPECT_EQ(whole[1].subject, "folded on two lines");
  EXPECT_EQ(whole[2].date, "");
  EXPECT_TRUE(whole[3].header_into_text);
  EXPECT_EQ(whole[3].subject, "still found");
  EXPECT_EQ(whole[7].date, "");  // past the limit
  EXPECT_EQ(whole[8].date, "Tue, 5 Mar 2024 09:15:00 +0900");
  EXPECT_EQ(whole[8].from, "");  // the line that reaches the limit is the last
  EXPECT_EQ(whole[9].from, "");
  EXPECT_TRUE(whole[10].from_line);
  EXPECT_TRUE(whole[11].from_line);
  EXPECT_FALSE(whole[12].from_line);
  EXPECT_TRUE(whole[13].from_line);  // in its body
  EXPECT_EQ(whole[14].subject, "far down continued");
  EXPECT_EQ(whole[15].subject, "the 32nd line");
  EXPECT_EQ(whole[16].subject, "the 33rd line");
  EXPECT_TRUE(whole[17].header_into_text);
  EXPECT_EQ(whole[17].subject, "after text");
  EXPECT_EQ(whole[18].date, "after a CR");  // a text line, read as a field all the same
  EXPECT_EQ(whole[18].from, "lower case");
  EXPECT_EQ(whole[18].subject, "blanks before the colon");
  EXPECT_TRUE(whole[18].header_into_text);
  EXPECT_EQ(whole[19].date, "a CR in the name");
  EXPECT_EQ(whole[19].from, "");
  EXPECT_EQ(whole[20].from, "blanks");
  EXPECT_EQ(whole[20].subject, "folded\ton a tab");
  EXPECT_EQ(whole[20].date, "");
  EXPECT_EQ(whole[21].date, "the colon too far");
  EXPECT_TRUE(whole[21].header_into_text);
  EXPECT_EQ(whole[22].from, "x continued");
  EXPECT_TRUE(whole[23].from_line);
  EXPECT_FALSE(whole[24].from_line);
  EXPECT_EQ(whole[24].subject, "the last");
  // Each as the header functions read the section on their own.
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    const std::string headers = kTexts[i].substr(0, std::min(HeaderSectionSize(kTexts[i]), HeaderCollector::kLimit));
    if (headers.size() >= HeaderCollector::kLimit) continue;  // the collector's cut is its own
    static constexpr std::string_view kNames[] = {"Date", "From", "Subject"};
    std::optional<std::string_view> values[3];
    std::string unfolded[3];
    FindHeaderFields(headers, kNames, 3, values, unfolded);
    EXPECT_EQ(whole[i].date, values[0].value_or(""));
    EXPECT_EQ(whole[i].from, values[1].value_or(""));
    EXPECT_EQ(whole[i].subject, values[2].value_or(""));
    EXPECT_EQ(whole[i].header_into_text, HeaderRunsIntoText(headers));
  }
  // A whole message, or a first piece of one byte, holds no header section
  // that ends with the piece but an empty line's.
  // The limit cuts a section where the pieces end, so small pieces only for
  // the sections below it.
  const struct { std::size_t first, piece; } kPieces[] = {{1, 0}, {1, 1}, {7, 7}};
  for (const auto [first, piece] : kPieces) {
    const std::vector<MessageInfo> pieces = Described(kTexts, first, piece);
    ASSERT_EQ(pieces.size(), kTexts.size());
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
      if (piece != 0 && kTexts[i].size() > HeaderCollector::kLimit) continue;
      SCOPED_TRACE("message " + std::to_string(i) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(pieces[i].date, whole[i].date);
      EXPECT_EQ(pieces[i].from, whole[i].from);
      EXPECT_EQ(pieces[i].subject, whole[i].subject);
      EXPECT_EQ(pieces[i].header_into_text, whole[i].header_into_text);
      EXPECT_EQ(pieces[i].size, kTexts[i].size());
      EXPECT_EQ(pieces[i].no_empty_line, whole[i].no_empty_line);
      EXPECT_EQ(pieces[i].from_line, whole[i].from_line);
    }
  }
}

}  // namespace
}  // namespace velmora
