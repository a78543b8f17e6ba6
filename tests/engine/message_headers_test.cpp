// The header fields the output formats read, and how they are gathered.
#include "message_headers.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

const std::string kHeaders =
    "Received: from a by b;\r\n"
    "\tTue, 5 Mar 2024 09:15:00 +0900\r\n"
    "Received: from c by d; Mon, 4 Mar 2024 00:00:00 +0000\r\n"
    "SUBJECT : first\r\n"
    "  and folded\r\n"
    "Subject: second\r\n"
    "X-Empty:\r\n"
    "\r\n"
    "Subject: in the body\r\n";

TEST(HeaderField, FindsTheFirstFieldUnfoldedAndIgnoresCase) {
  EXPECT_EQ(HeaderField(kHeaders, "subject"), "first  and folded");
  EXPECT_EQ(HeaderField(kHeaders, "Received"), "from a by b;\tTue, 5 Mar 2024 09:15:00 +0900");
  EXPECT_EQ(HeaderField(kHeaders, "X-Empty"), "");
  EXPECT_EQ(HeaderField(kHeaders, "Date"), std::nullopt);
  EXPECT_EQ(HeaderField("Subject: lf only\nDate: x\n", "Date"), "x");
  EXPECT_EQ(HeaderField("Subject: no line end", "Subject"), "no line end");
}

TEST(HeaderField, SeveralInOnePassAreEachTheFirst) {
  const std::string_view names[] = {"Subject", "Date", "received", "X-Empty"};
  std::optional<std::string_view> values[4];
  std::string unfolded[4];
  FindHeaderFields(kHeaders, names, 4, values, unfolded);
  EXPECT_EQ(values[0], "first  and folded");
  EXPECT_EQ(values[1], std::nullopt);
  EXPECT_EQ(values[2], "from a by b;\tTue, 5 Mar 2024 09:15:00 +0900");
  EXPECT_EQ(values[3], "");
}

// Lines whose first byte no name sought begins with are passed over
// quickly: neither the empty line nor a field of either case is among them.
TEST(HeaderField, LinesPassedOverQuicklyHideNoField) {
  const struct {
    const char* headers;
    std::optional<std::string> date;
  } kCases[] = {
      {"X-Date: no\r\nReceived: r\r\ndATE: yes\r\n", "yes"},
      {"Subject: s\r\n\r\nDate: in the body\r\n", std::nullopt},
      {"Subject: s\n\nDate: in the body\n", std::nullopt},
      {"\r\nDate: in the body\r\n", std::nullopt},
      // A CR before the name is trimmed off with the blanks.
      {"Subject: s\r\n\rDate: after a CR\r\n", "after a CR"},
      {"Subject: s\r\n Date: a continuation\r\nDate: the field\r\n", "the field"},
      {"Dat: no\r\n`ate: no\r\nDATE : spaced\r\n", "spaced"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(HeaderField(c.headers, "Date"), c.date) << c.headers;
  }
}

TEST(MessageDate, TakesDateThenTheFirstReceived) {
  EXPECT_EQ(MessageDate("Date: Thu, 1 Jan 1970 00:01:00 +0000\r\n" + kHeaders), 60);
  // No Date: the part after the last ";" of the first Received field.
  EXPECT_EQ(MessageDate(kHeaders), 1709597700);
  // A Date that is not a date falls back the same way.
  EXPECT_EQ(MessageDate("Date: soon\r\n" + kHeaders), 1709597700);
  EXPECT_EQ(MessageDate("Received: from a by b\r\n"), std::nullopt);
  // A ";" in a comment before the date's own: the date is still what follows the last.
  EXPECT_EQ(MessageDate("Received: from a (b; c) by d; Tue, 3 Mar 2009 00:00:00 +0000\r\n"), 1236038400);
  EXPECT_EQ(MessageDate("Subject: none\r\n"), std::nullopt);
}

TEST(EnvelopeSender, IsTheReturnPathAddressOrMailerDaemon) {
  const struct {
    const char* headers;
    const char* sender;
  } kCases[] = {
      {"Return-Path: <alice@example.org>\r\n", "alice@example.org"},
      {"return-path:alice@example.org\r\n", "alice@example.org"},
      {"Return-Path: < alice@example.org >\r\n", "alice@example.org"},
      {"Return-Path: <a@b>\r\nReturn-Path: <c@d>\r\n", "a@b"},
      {"Return-Path: <>\r\n", "MAILER-DAEMON"},
      {"Return-Path:\r\n", "MAILER-DAEMON"},
      {"Return-Path: <two words@example.org>\r\n", "MAILER-DAEMON"},
      {"Return-Path: <a@b>\r\n (comment)\r\n", "MAILER-DAEMON"},
      {"Return-Path: <a\x01@b>\r\n", "MAILER-DAEMON"},
      {"Date: x\r\n", "MAILER-DAEMON"},
  };
  for (const auto& c : kCases) EXPECT_EQ(EnvelopeSender(c.headers), c.sender) << c.headers;
}

TEST(HeaderCollector, StopsAtTheEmptyLineWhereverTheFeedsAreCut) {
  const std::string message = "Date: 1\r\nSubject: s\r\n\r\nbody\r\n\r\nmore\r\n";
  const std::size_t header_size = message.find("body");
  for (std::size_t cut = 0; cut <= message.size(); ++cut) {
    SCOPED_TRACE(cut);
    HeaderCollector collector;
    std::size_t taken = collector.Feed(message.data(), cut);
    if (!collector.complete()) taken += collector.Feed(message.data() + cut, message.size() - cut);
    EXPECT_TRUE(collector.complete());
    EXPECT_EQ(taken, header_size);
    EXPECT_EQ(collector.text(), message.substr(0, header_size));
  }
}

TEST(HeaderCollector, CutsAnEndlessHeaderSectionAtItsLimit) {
  HeaderCollector collector;
  const std::string line = "X-Filler: " + std::string(1000, 'x') + "\r\n";
  std::size_t fed = 0;
  while (!collector.complete() && fed < 2 * HeaderCollector::kLimit) {
    collector.Feed(line.data(), line.size());
    fed += line.size();
  }
  EXPECT_TRUE(collector.complete());
  EXPECT_LE(collector.text().size(), HeaderCollector::kLimit + line.size());
  collector.Reset();
  EXPECT_FALSE(collector.complete());
  EXPECT_EQ(collector.text(), "");
}

}  // namespace
}  // namespace velmora
