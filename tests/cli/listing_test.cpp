// `--list`: one line per message, decoded headers, a total, nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <optional>
#include <sstream>
#include <vector>

#include "blocks.h"
#include "cli.h"
#include "run_within.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::WriteFile;

using testing::Block;

const std::string kJapanese =
    "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n"
    "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>\r\n"
    "Subject: =?ISO-2022-JP?B?GyRCMnE1RCROO3FOQRsoQg==?=\r\n\r\n"
    "body\r\n";
const std::string kRunOn = "Received: x\r\nSubject: tab\there\x1b[2J\r\n\r\nrun on";

TEST(List, ShowsEachMessageWithDecodedHeadersAndATotal) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  const std::string mailbox = Block(kJapanese + ".\r\n") + std::string(512, '~') + kRunOn;
  WriteFile(box, mailbox);
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::Run({"velmora-export", "--list", box}, out, err);
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_EQ(out.str(),
            "offset\tsize\tend\tstart\tdate\tfrom\tsubject\tclassic\n"
            "0\t" +
                std::to_string(kJapanese.size()) +
                "\tend\tblock\tTue, 5 Mar 2024 09:15:00 +0900\t山田 <yamada@example.jp>\t会議の資料\t-\n"
                "1024\t" +
                std::to_string(kRunOn.size()) +
                "\trun-on\tblock\t\t\ttab here\\x1b[2J\t-\n"
                "2 messages, 1 without an end line, " +
                std::to_string(mailbox.size()) + " bytes scanned\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Headers written in raw Shift_JIS, as Japanese mail programs once did, are
// shown as the encoded words are; bytes that are neither UTF-8 nor
// Shift_JIS stay escapes.
TEST(List, DecodesRawShiftJisHeaders) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box,
            Block("Date: 1\r\nFrom: \x8e\x52\x93\x63 <y@example.jp>\r\nSubject: \x90\xb6\x82\xcc\r\n\r\nx\r\n.\r\n") +
                Block("Date: 2\r\nSubject: caf\xe9\r\n\r\nx\r\n.\r\n"));
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(cli::Run({"velmora-export", "--list", box}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("\t1\t山田 <y@example.jp>\t生の\t-\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\t2\t\tcaf\\xe9\t-\n"), std::string::npos) << out.str();
}

// A stretch's first line is shown without the NULs that lead it (a block
// that filler began).
TEST(List, ShowsAStretchsFirstLineWithoutTheNulsBeforeIt) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, Block("Date: 1\r\n\r\nfirst\r\n.\r\n") + Block(std::string(40, '\0') + "lost text\r\nmore\r\n", '\0'));
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::Run({"velmora-export", "--list", box}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("\n512\t512\tunclaimed\t-\t\t\tlost text\t\n"), std::string::npos) << out.str();
}

// Numbers whose digits, taken two at a time from the right, leave exactly
// 100 (100, 10012) are shown whole.
TEST(List, ShowsNumbersThatLeaveAHundred) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  const auto message = [](std::size_t size) {
    std::string text = "Date: 1\r\n\r\n";
    return text + std::string(size - text.size() - 2, 'y') + "\r\n";
  };
  std::string mailbox = Block(message(100) + ".\r\n");
  mailbox += Block(message(10012) + ".\r\n");
  WriteFile(box, mailbox);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::Run({"velmora-export", "--list", box}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("\n0\t100\tend\t"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\n512\t10012\tend\t"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find('\0'), std::string::npos);
}

// DEL (0x7f) is a control too, wherever it stands in a value long enough
// to be looked at eight bytes at a time.
TEST(List, ShowsDelAsAnEscapeInLongValues) {
  for (const std::string& subject : {std::string("\x7f"
                                                 "bcdefghijk"),
                                     std::string("abcdefgh\x7f"
                                                 "jklmnop"),
                                     std::string("abcdefghi\x7f")}) {
    SCOPED_TRACE(subject.size());
    testing::TempDir dir;
    const std::string box = dir.File("box.mbx");
    WriteFile(box, Block("Date: 1\r\nSubject: " + subject + "\r\n\r\nbody\r\n.\r\n"));
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(cli::Run({"velmora-export", "--list", box}, out, err), 0) << err.str();
    EXPECT_EQ(out.str().find('\x7f'), std::string::npos);
    std::string shown = subject;
    shown.replace(shown.find('\x7f'), 1, "\\x7f");
    EXPECT_NE(out.str().find("\t" + shown + "\t"), std::string::npos) << out.str();
  }
}

// A value is looked at several bytes at a time before it is shown as it
// is: a control or a backslash anywhere in a value of any size shows.
TEST(List, ShowsAControlOrABackslashWhereverItStands) {
  const struct {
    char byte;
    const char* shown;
  } kBytes[] = {{'\x01', "\\x01"}, {'\x1b', "\\x1b"}, {'\x7f', "\\x7f"}, {'\\', "\\\\"}};
  std::string mailbox;
  std::vector<std::string> expected;
  for (std::size_t size = 1; size <= 40; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      for (const auto& b : kBytes) {
        std::string subject(size, 'a');
        subject[at] = b.byte;
        mailbox += Block("Date: 1\r\nSubject: " + subject + "\r\n\r\n.\r\n");
        // A backslash at the end could start an escape: it is doubled.
        const bool kept = b.byte == '\\' && at + 1 < size;
        expected.push_back(std::string(at, 'a') + (kept ? "\\" : b.shown) + std::string(size - at - 1, 'a'));
      }
    }
  }
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, mailbox);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::Run({"velmora-export", "--list", box}, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);  // the heading
  for (const std::string& shown : expected) {
    ASSERT_TRUE(std::getline(lines, line));
    const std::size_t subject = line.find("\t1\t\t") + 4;
    ASSERT_EQ(line.substr(subject, line.rfind('\t') - subject), shown) << line;
  }
}

// Header values from someone else's mail reach the terminal: nothing in
// them may act on it or turn the line around.
TEST(List, ShowsControlsAndDirectionChangesAsEscapes) {
  const struct {
    const char* name;
    std::string subject;
    std::string shown;
  } kCases[] = {
      {"escape sequence",
       "a\x1b]0;owned\x07"
       "b",
       "a\\x1b]0;owned\\x07b"},
      // Past the first eight bytes too, where values are looked at a word at a time.
      {"text that reads like an escape", "the name \\x1b here", "the name \\\\x1b here"},
      {"a control after eight bytes", "0123456789\x1b[2J", "0123456789\\x1b[2J"},
      {"delete",
       "a\x7f"
       "b",
       "a\\x7f"
       "b"},
      {"C1 control CSI, encoded",
       "a\xc2\x9b"
       "2Jb",
       "a\\u009b"
       "2Jb"},
      {"C1 control NEL, as a word", "=?utf-8?B?YcKFYg==?=", "a\\u0085b"},
      {"raw byte 0x9b",
       "a\x9b"
       "2Jb",
       "a\\x9b"
       "2Jb"},
      {"right-to-left override", "invoice\xe2\x80\xaetxt.exe", "invoice\\u202etxt.exe"},
      {"left-to-right embedding",
       "\xe2\x80\xaa"
       "a",
       "\\u202a"
       "a"},
      {"first isolate",
       "\xe2\x81\xa6"
       "a",
       "\\u2066"
       "a"},
      {"pop directional isolate", "a\xe2\x81\xa9", "a\\u2069"},
      // (Bytes that are no Shift_JIS either: that is decoded.)
      {"sequence cut short", "a\xe6", "a\\xe6"},
      {"overlong slash", "a\xc0\xaf\xff", "a\\xc0\\xaf\\xff"},
      {"a backslash, doubled so that it starts no escape", "a\\x1b\\", "a\\\\x1b\\\\"},
      {"kept: Japanese, no-break space, narrow no-break space", "日本\xc2\xa0\xe2\x80\xafx",
       "日本\xc2\xa0\xe2\x80\xafx"},
  };
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteFile(box, "Date: 1\r\nSubject: " + c.subject + "\r\n\r\n.\r\n");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(cli::Run({"velmora-export", "--list", box}, out, err), 0) << err.str();
    const std::string line = out.str().substr(out.str().find('\n') + 1);
    EXPECT_EQ(line.substr(0, line.find('\n')),
              "0\t" + std::to_string(22 + c.subject.size()) + "\tend\tblock\t1\t\t" + c.shown + "\t-");
  }
}

TEST(List, MarksTheStartsInsideTheMessageBefore) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  // A returned Received line at a line start on the second block; a "Date:"
  // inside a line on the fourth.
  const std::string bounce = std::string("Date: 1\r\n\r\n").append(499, 'p') + "\r\nReceived: returned\r\n.\r\n";
  const std::string mid_line = std::string("Date: 2\r\n\r\n").append(501, 'q') + "Date: here\r\n.\r\n";
  WriteFile(box, Block(bounce) + Block(mid_line));
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::Run({"velmora-export", "--list", box}, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::vector<std::string> starts;
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line) && line.find('\t') != std::string::npos) {
    std::istringstream columns(line);
    std::string offset, size, end, start;
    std::getline(columns, offset, '\t');
    std::getline(columns, size, '\t');
    std::getline(columns, end, '\t');
    std::getline(columns, start, '\t');
    starts.push_back(offset + " " + start);
  }
  EXPECT_EQ(starts, (std::vector<std::string>{"0 block", "512 skipped", "1024 block", "1536 in-line"}));
  EXPECT_EQ(line,
            "4 messages, 0 without an end line, 2 started inside the message before (1 at a line start of it, "
            "skipped by every format but classic), 2 that mail readers may misread in the classic format, 2048 "
            "bytes scanned");
}

// The classic column: what mail readers would misread of each message in
// the classic format, as the warning after a classic export counts it.
TEST(List, MarksWhatMailReadersWouldMisreadInTheClassicFormat) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  const struct {
    std::string text;
    const char* shown;
  } kMessages[] = {
      {"Date: 1\r\n\r\nFrom Tokyo office\r\n", "from-line"},
      {"Date: 2\r\n\r\n>From the office\r\n", "from-line"},
      {"Date: 3\r\nbody straight after the headers\r\n", "no-empty-line,header-into-text"},
      {"Date: 4\r\n>>From straight after the headers\r\n", "from-line,no-empty-line,taken-in,header-into-text"},
      {"Date: 5\r\n\r\nMail From here\r\n", "taken-in"},
      {"Date: 6\r\n\r\nan empty line after its text\r\nX: y\r\n\r\n", "-"},
      {"Date: 7\r\nthe last one runs into no other\r\n", "header-into-text"},
  };
  std::string mailbox;
  for (const auto& message : kMessages) mailbox += Block(message.text + ".\r\n");
  WriteFile(box, mailbox);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::Run({"velmora-export", "--list", box}, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "offset\tsize\tend\tstart\tdate\tfrom\tsubject\tclassic");
  for (const auto& message : kMessages) {
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream columns(line);
    std::string column;
    for (int i = 0; i < 8; ++i) std::getline(columns, column, '\t');
    EXPECT_EQ(column, message.shown) << message.text;
  }
  std::getline(lines, line);
  EXPECT_EQ(line,
            "7 messages, 0 without an end line, 5 that mail readers may misread in the classic format, 3 with no "
            "empty line after the header section (the other formats put one in), 3584 bytes scanned");
}

// A message whose first block was overwritten leaves its other blocks as
// data no message claims; a message shifted off the grid sits after the end
// line and the filler of the one before.
const std::string kLostStart = std::string(400, 'z') + "\r\nReceived: a body line\r\nthe rest\r\n.\r\n";
const std::string kShifted = "Date: 3\r\nSubject: shifted\r\n\r\nbody\r\n.\r\n";

std::string MailboxWithDataAndAShiftedMessage() {
  return Block("Date: 1\r\n\r\nfirst\r\n.\r\n") + Block(kLostStart) + Block("Date: 2\r\n\r\nsecond\r\n.\r\n") +
         std::string(7, '\0') + kShifted;
}

TEST(List, ShowsTheStretchesOfDataAndTheMessagesOffTheGrid) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  const std::string mailbox = MailboxWithDataAndAShiftedMessage();
  WriteFile(box, mailbox);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::Run({"velmora-export", "--list", box}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(),
            "offset\tsize\tend\tstart\tdate\tfrom\tsubject\tclassic\n"
            "0\t18\tend\tblock\t1\t\t\t-\n"
            "512\t512\tunclaimed\tprefix\t\t\t" +
                std::string(200, 'z') +
                "\t\n"
                "1024\t19\tend\tblock\t2\t\t\t-\n"
                "1543\t" +
                std::to_string(kShifted.size() - 3) +
                "\tend\toff-grid\t3\t\tshifted\t-\n"
                "3 messages, 0 without an end line, 1 of them found off the 512-byte grid, 1 stretch (512 bytes) "
                "outside every message holding data, " +
                std::to_string(mailbox.size()) + " bytes scanned\n");
}

// The last message is handed on only at the end of the scan: a stretch
// after it still comes, after it.
TEST(List, ShowsAStretchAfterTheLastMessage) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, Block("Date: 1\r\n\r\nfirst\r\n.\r\n") + Block(kLostStart));
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::Run({"velmora-export", "--list", box}, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);)
    rows.push_back(line.substr(0, line.find('\t', line.find('\t') + 1)));
  EXPECT_EQ(rows, (std::vector<std::string>{"offset\tsize", "0\t18", "512\t512",
                                            "1 message, 0 without an end line, 1 stretch (512 bytes) outside every "
                                            "message holding data, 1024 bytes scanned"}));
}

TEST(Export, SalvagesTheDataOutsideEveryMessageAndExportsTheShiftedOneWithDeep) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, MailboxWithDataAndAShiftedMessage());
  const std::string out_path = dir.File("box.txt");
  const std::string rest = dir.File("box.rest");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::Run({"velmora-export", "--deep", "--salvage", rest, box}, out, err), 0) << err.str();
  EXPECT_EQ(testing::ReadFile(rest),
            "Salvaged: offset 512, 512 bytes, unclaimed, a line starts with a "
            "message-start prefix\r\n" +
                kLostStart + std::string(512 - kLostStart.size(), '~'));
  EXPECT_EQ(testing::ReadFile(out_path),
            "From export\r\nDate: 1\r\n\r\nfirst\r\nFrom export\r\nDate: 2\r\n\r\nsecond\r\n"
            "From export\r\n" +
                kShifted.substr(0, kShifted.size() - 3));
  EXPECT_NE(err.str().find("3 messages (1 of them found off the 512-byte grid)"), std::string::npos) << err.str();
  // (The path as the console shows it: on Windows with its first backslash doubled.)
  EXPECT_NE(err.str().find("1 stretch (512 bytes) outside every message holds data, written to "), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("box.rest\n"), std::string::npos) << err.str();

  // Without --deep the shifted message is only counted, and the status
  // says that mail was left out; the salvage file may not be the output.
  std::ostringstream err2;
  ASSERT_EQ(cli::Run({"velmora-export", box}, out, err2), cli::kExitLeftOut) << err2.str();
  EXPECT_NE(err2.str().find("2 messages; 1 more found off the 512-byte grid (--deep exports them)"), std::string::npos)
      << err2.str();
  std::ostringstream err3;
  EXPECT_EQ(cli::Run({"velmora-export", "--salvage", out_path, box, out_path}, out, err3), 1);
  EXPECT_NE(err3.str().find("the salvage file is the OUTPUT"), std::string::npos) << err3.str();
}

#ifndef _WIN32  // /proc/self/mem: a file whose every read fails, on Linux only
TEST(List, AnUnreadableMailboxFails) {
  testing::TempDir dir;
  const std::string broken = dir.File("broken.mbx");
  std::filesystem::create_symlink("/proc/self/mem", broken);  // every read fails with EIO
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(cli::Run({"velmora-export", "--list", broken}, out, err), 1);
  EXPECT_EQ(err.str(), "velmora-export: " + broken + ": Input/output error\n");
  EXPECT_EQ(cli::Run({"velmora-export", "--list", dir.File("none.mbx")}, out, err), 1);
}

// Standard output holds nothing a script could take for an empty mailbox.
TEST(List, NothingOnStandardOutputForAMailboxThatCannotBeRead) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo.mbx").c_str(), 0600), 0);
  std::filesystem::create_symlink("/proc/self/mem", dir.File("broken.mbx"));
  const struct {
    const char* name;
    std::string mailbox;
    std::string err;
  } rows[] = {
      {"missing", dir.File("none.mbx"), dir.File("none.mbx") + ": No such file or directory"},
      {"a FIFO", dir.File("fifo.mbx"), dir.File("fifo.mbx") + ": not a regular file (a FIFO)"},
      {"a folder", dir.path().string(), dir.path().string() + ": Is a directory"},
      {"the first read fails", dir.File("broken.mbx"), dir.File("broken.mbx") + ": Input/output error"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Opening a FIFO that waits for a writer would hang.
    const std::optional<std::string> told = testing::RunWithin(std::chrono::seconds(20), row.name, [&row] {
      std::ostringstream out;
      std::ostringstream err;
      const int status = cli::Run({"velmora-export", "--list", row.mailbox}, out, err);
      return std::to_string(status) + "|" + out.str() + "|" + err.str();
    });
    ASSERT_TRUE(told.has_value()) << "hung";
    EXPECT_EQ(*told, "1||velmora-export: " + row.err + "\n");
  }
}
#endif

}  // namespace
}  // namespace velmora
