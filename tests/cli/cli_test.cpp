// The console edition in-process with its streams captured, and a few runs
// of the real program.
#include "cli.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "blocks.h"
#include "child_process.h"
#include "run_cli.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::ReadFile;
using testing::WriteFile;

using testing::Outcome;
using testing::RunCli;
const std::string& kMailbox = testing::kOneMessageMailbox;
const std::string& kExported = testing::kOneMessageExported;

class Cli : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(box_, kMailbox); }
  testing::TempDir dir_;
  const std::string box_ = dir_.File("box.mbx");
};

TEST_F(Cli, DerivesTheOutputNameAndSummarises) {
  const Outcome run = RunCli({box_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir_.File("box.txt")), kExported);
  EXPECT_EQ(run.err, "velmora-export: 1 message, " + std::to_string(kMailbox.size()) + " bytes read, " +
                         std::to_string(kExported.size()) + " bytes written to " + dir_.File("box.txt") + "\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(Cli, WritesTheNamedOutputQuietly) {
  const std::string out = dir_.File("named.mbox");
  const Outcome run = RunCli({"-q", box_, out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(out), kExported);
  EXPECT_EQ(run.err, "");
}

TEST_F(Cli, RefusalsAndFailures) {
  std::filesystem::create_symlink(box_, dir_.File("link.txt"));
  std::filesystem::create_directory(dir_.File("sub"));
  std::filesystem::create_hard_link(box_, dir_.File("sub/copy.txt"));
  const std::string other = "Date: 2\r\n.\r\n";
  WriteFile(dir_.File("other.MBX"), other);
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Row rows[] = {
      {"empty output", {box_, ""}, 1, "velmora-export: 出力ファイルを指定してください．\n"},
      {"standard output",
       {box_, "-"},
       1,
       "velmora-export: - names standard output, which an export is not written to (./- names a file of that "
       "name)\n"},
      {"output is the mailbox",
       {box_, box_},
       1,
       "velmora-export: 出力ファイルと入力ファイルは別の名前を指定してください． " + box_ +
           ": is the mailbox itself\n"},
      {"output links to the mailbox",
       {box_, dir_.File("link.txt")},
       1,
       "velmora-export: 出力ファイルと入力ファイルは別の名前を指定してください． " + dir_.File("link.txt") +
           ": is the mailbox itself (a link to " + box_ + ")\n"},
      {"output is a hard link to the mailbox",
       {box_, dir_.File("sub/copy.txt")},
       1,
       "velmora-export: 出力ファイルと入力ファイルは別の名前を指定してください． " + dir_.File("sub/copy.txt") +
           ": is the mailbox itself (a link to " + box_ + ")\n"},
      {"output is another spelling of the mailbox",
       {box_, dir_.File("sub/../box.mbx")},
       1,
       "velmora-export: 出力ファイルと入力ファイルは別の名前を指定してください． " + dir_.File("sub/../box.mbx") +
           ": is the mailbox itself (another spelling of " + box_ + ")\n"},
      {"output is another mailbox",
       {box_, dir_.File("other.MBX")},
       1,
       "velmora-export: .mbxファイルは出力ファイルに指定できません． " + dir_.File("other.MBX") +
           ": an existing mailbox file (its name ends in .mbx) is never written\n"},
      {"output cannot be created",
       {box_, dir_.File("no/out.txt")},
       1,
       "velmora-export: " + dir_.File("no/out.txt") + ": No such file or directory\n"},
      {"output on a full disk", {box_, "/dev/full"}, 1, "velmora-export: /dev/full: No space left on device\n"},
      {"no mailbox", {}, 2, "velmora-export: no mailbox named\nTry 'velmora-export --help' for more information.\n"},
      {"three paths",
       {"a", "b", "c"},
       2,
       "velmora-export: too many arguments\nTry 'velmora-export --help' for more information.\n"},
      {"unknown option",
       {"--frobnicate", box_},
       2,
       "velmora-export: unknown option '--frobnicate'\nTry 'velmora-export --help' for more information.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome run = RunCli(row.args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(ReadFile(box_), kMailbox);
    EXPECT_EQ(ReadFile(dir_.File("other.MBX")), other);
  }
  EXPECT_FALSE(std::filesystem::exists("-"));
}

// Names in a tree that someone else made reach the terminal, in the
// summary of one export and in every line of a batch.
TEST_F(Cli, NamesAreShownWithEscapesForWhatATerminalWouldActOn) {
  const struct {
    const char* name;
    std::string stem;
    std::string shown;
  } kCases[] = {
      {"escape sequence", "a\x1b[2Jb", "a\\x1b[2Jb"},
      {"line feed", "a\nb", "a\\x0ab"},
      {"C1 control",
       "a\xc2\x9b"
       "b",
       "a\\u009bb"},
      {"raw byte 0x9b",
       "a\x9b"
       "b",
       "a\\x9bb"},
      {"right-to-left override",
       "a\xe2\x80\xae"
       "b",
       "a\\u202eb"},
      {"a backslash before what reads like an escape", "a\\x1bb", "a\\\\x1bb"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    WriteFile(dir.File(c.stem + ".mbx"), kMailbox);
    const std::string counts = "1 message, " + std::to_string(kMailbox.size()) + " bytes read, " +
                               std::to_string(kExported.size()) + " bytes written to ";
    const std::string shown = dir.File(c.shown);
    const Outcome one = RunCli({dir.File(c.stem + ".mbx")});
    EXPECT_EQ(one.err, "velmora-export: " + counts + shown + ".txt\n");
    const Outcome batch = RunCli({"--batch", dir.path().string()});
    EXPECT_EQ(batch.err, "velmora-export: [1/1] " + shown + ".mbx: " + counts + shown + ".txt\n" +
                             "velmora-export: 1 of 1 mailbox exported\n");
  }
}

TEST_F(Cli, TheSummaryTellsOfStartsInsideAMessage) {
  // A bounce whose returned Date line starts the second block.
  const std::string bounce = std::string("Date: 1\r\n\r\n").append(499, 'p') + "\r\nDate: returned\r\n.\r\n";
  WriteFile(box_, bounce);
  const std::string size = std::to_string(bounce.size());
  const struct {
    std::vector<std::string> args;
    std::string summary;
  } kRows[] = {
      {{box_, dir_.File("o.txt")}, "2 messages (1 of them started inside another message), " + size + " bytes read"},
      {{"--format", "mboxrd", box_, dir_.File("o.mbox")},
       "1 message, 1 start inside a message skipped, " + size + " bytes read"},
      {{"--format", "mboxrd", "--every-start", box_, dir_.File("o.mbox")},
       "2 messages (1 of them started inside another message), " + size + " bytes read"},
  };
  for (const auto& row : kRows) {
    const Outcome run = RunCli(row.args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.rfind("velmora-export: " + row.summary + ", ", 0), 0u) << run.err;
  }
}

// After a classic export, one more line when mail readers would misread
// some of its messages; never after a format that keeps them, never
// otherwise.
TEST_F(Cli, WarnsWhenMailReadersWouldMisreadTheClassicExport) {
  const std::string kPlain = "Date: 1\r\nSubject: s\r\n\r\nbody\r\n";
  const std::string kFromLine = "Date: 1\r\n\r\nFrom Tokyo office\r\nAttendees: 5\r\n";
  const std::string kNoEmptyLine = "Date: 1\r\nSubject: s\r\nbody straight after the headers\r\n";
  const auto warning = [](const char* count) {
    return "velmora-export: " + std::string(count) +
           " lines that mail readers may take for a message start (lines beginning \"From \"); --format mboxrd "
           "keeps them\n";
  };
  const std::string run_together =
      " together with another in mail readers (a header section without its empty line takes in the message after "
      "it); --format mboxrd keeps them\n";
  const struct {
    const char* name;
    std::vector<std::string> messages;
    std::vector<std::string> options;
    std::string warning;  // empty: none
  } kRows[] = {
      {"a body line beginning \"From \"", {kFromLine, kPlain}, {}, warning("1 message holds")},
      {"a quoted one, \">From \"", {"Date: 1\r\n\r\n>From the office\r\n"}, {}, warning("1 message holds")},
      {"quoted twice, \">>From \"", {"Date: 1\r\n\r\n>>From the office\r\n"}, {}, warning("1 message holds")},
      {"one among the header lines", {"Date: 1\r\nFrom nobody\r\n\r\nbody\r\n"}, {}, warning("1 message holds")},
      {"the last line, without its line end", {"Date: 1\r\n\r\nFrom x"}, {}, warning("1 message holds")},
      // Both: the one without an empty line, and the one it takes in.
      {"no empty line, another message after it",
       {kNoEmptyLine, kPlain},
       {},
       "velmora-export: 2 messages run" + run_together},
      {"no empty line twice in a row",
       {kNoEmptyLine, kNoEmptyLine, kPlain},
       {},
       "velmora-export: 3 messages run" + run_together},
      {"one of each",
       {kFromLine, kNoEmptyLine, kPlain},
       {},
       "velmora-export: 1 message holds lines that mail readers may take for a message start (lines beginning "
       "\"From \"); 2 messages run" +
           run_together},
      {"a start inside a message counts as a message",
       {std::string("Date: 1\r\n\r\nFrom a\r\n").append(512 - 21, 'p') + "\r\nDate: 2\r\n\r\nFrom b\r\n"},
       {},
       warning("2 messages hold")},
      {"plain messages", {kPlain, kPlain}, {}, ""},
      {"an empty line of LF alone", {"Date: 1\r\n\nFromage\r\n", kPlain}, {}, ""},
      {"no empty line, but the last message", {kPlain, kNoEmptyLine}, {}, ""},
      {"no empty line, the only message", {kNoEmptyLine}, {}, ""},
      {"\"From:\", \"From\" alone, \"Fromage\", \"from \", \" From \", \"> From \", \"X-From \"",
       {"Date: 1\r\nFrom: a@example.org\r\n\r\nFrom\r\nFromage\r\nfrom x\r\n From x\r\n> From x\r\nX-From x\r\n"},
       {},
       ""},
      {"\"From \" inside a line", {"Date: 1\r\n\r\nMail From here\r\n", kPlain}, {}, ""},
      {"mboxrd keeps them", {kFromLine, kNoEmptyLine, kPlain}, {"--format", "mboxrd"}, ""},
      {"eml keeps them", {kFromLine, kNoEmptyLine, kPlain}, {"--format", "eml"}, ""},
      {"maildir keeps them", {kFromLine, kNoEmptyLine, kPlain}, {"--format", "maildir"}, ""},
      {"quiet", {kFromLine, kPlain}, {"-q"}, ""},
  };
  int run_number = 0;
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    std::string mailbox;
    for (const std::string& message : row.messages) mailbox += testing::Block(message + ".\r\n");
    WriteFile(box_, mailbox);
    std::vector<std::string> args = row.options;
    args.push_back(box_);
    args.push_back(dir_.File("out" + std::to_string(++run_number)));
    const Outcome run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t first_line = run.err.find('\n');
    if (row.options == std::vector<std::string>{"-q"}) {
      EXPECT_EQ(run.err, "");
    } else {
      ASSERT_NE(first_line, std::string::npos) << run.err;
      EXPECT_EQ(run.err.substr(first_line + 1), row.warning);
    }
  }
  // The classic output is as it always was: the messages behind their
  // separators, nothing quoted.
  EXPECT_EQ(ReadFile(dir_.File("out1")), "From export\r\n" + kFromLine + "From export\r\n" + kPlain);
}

// The dialog's sentence, then which name and why, in the system's words
// where it has them.
TEST_F(Cli, RefusalsNameThePathAndTheReason) {
  std::filesystem::create_symlink("loop.mbx", dir_.File("loop.mbx"));
  WriteFile(dir_.File("mail.txt"), kMailbox);
  WriteFile(dir_.File("plain"), kMailbox);
  const std::string missing = "velmora-export: .mbxファイルがありません． ";
  const std::string same = "velmora-export: 出力ファイルと入力ファイルは別の名前を指定してください． (";
  const std::string long_name = dir_.File(std::string(300, 'x') + ".mbx");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  } kCases[] = {
      {"missing", {dir_.File("none.mbx")}, missing + dir_.File("none.mbx") + ": No such file or directory\n"},
      {"a folder",
       {dir_.path().string(), dir_.File("o.txt")},
       missing + dir_.path().string() + ": a folder, not a mailbox file\n"},
      {"a symbolic-link loop",
       {dir_.File("loop.mbx")},
       missing + dir_.File("loop.mbx") + ": Too many levels of symbolic links\n"},
      {"a name too long", {long_name}, missing + long_name + ": File name too long\n"},
      {"standard input",
       {"-", dir_.File("o.txt")},
       missing + "-: No such file or directory (a mailbox cannot be read from standard input)\n"},
      {"an empty name", {"", dir_.File("o.txt")}, missing + "the name is empty\n"},
      {"classic output named from mail.txt",
       {dir_.File("mail.txt")},
       same + dir_.File("mail.txt") + " would be its own output; name the OUTPUT)\n"},
      {"eml folder named from a name without extension",
       {"--format", "eml", dir_.File("plain")},
       same + dir_.File("plain") + " would be its own output; name the OUTPUT)\n"},
      {"in a batch",
       {"--batch", dir_.File("mail.txt")},
       "velmora-export: [1/1] " + dir_.File("mail.txt") + ": failed: its output " + dir_.File("mail.txt") +
           " would be the mailbox itself\nvelmora-export: 0 of 1 mailbox exported, 1 failed\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunCli(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(ReadFile(dir_.File("mail.txt")), kMailbox);
  EXPECT_EQ(ReadFile(dir_.File("plain")), kMailbox);
}

// A mailbox named only ".mbx" leaves no name for its eml folder: it keeps
// it, with ".d", rather than filling the folder it is in.
TEST_F(Cli, AnEmlFolderForAMailboxNamedOnlyMbx) {
  WriteFile(dir_.File(".mbx"), kMailbox);
  const Outcome run = RunCli({"-q", "--format", "eml", dir_.File(".mbx")});
  ASSERT_EQ(run.status, 0) << run.err;
  // (Its header section runs into its text: the eml file has the empty line.)
  EXPECT_EQ(ReadFile(dir_.File(".mbx.d/00001.eml")), "Date: 1\r\n\r\nx\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.File("00001.eml")));
}

TEST_F(Cli, DoubleDashEndsOptions) {
  const std::string dashed = dir_.File("-q.mbx");
  WriteFile(dashed, kMailbox);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  const Outcome run = RunCli({"-q", "--", "-q.mbx"});
  std::filesystem::current_path(before);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir_.File("-q.txt")), kExported);
}

// A clock that moves a second on every look, so that every progress
// report of even a tiny export is due.
TEST_F(Cli, ProgressOnlyOnATerminalOrWhenAskedAndNeverWhenQuiet) {
  const struct {
    std::vector<std::string> args;
    bool terminal;
    bool shown;
  } kCases[] = {
      {{"velmora-export", "box.mbx"}, true, true},
      {{"velmora-export", "box.mbx"}, false, false},
      {{"velmora-export", "-q", "box.mbx"}, true, false},
      {{"velmora-export", "--progress", "box.mbx"}, false, true},
      {{"velmora-export", "--batch", "box.mbx"}, true, true},
  };
  for (const auto& c : kCases) {
    double now = 0;
    cli::Environment environment;
    environment.err_is_terminal = c.terminal;
    environment.clock = [&now] { return now += 1; };
    std::vector<std::string> args = c.args;
    args.back() = box_;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(cli::Run(args, out, err, environment), 0) << err.str();
    const std::string label = (c.args[1] == "--batch" ? "[1/1] " : "") + box_;
    EXPECT_EQ(err.str().find("\r" + label + ": 100% "), c.shown ? 0 : std::string::npos) << err.str();
    EXPECT_EQ(ReadFile(dir_.File("box.txt")), kExported);
  }
}

TEST(CliInfo, HelpAndVersionGoToStandardOutput) {
  const Outcome help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: velmora-export [-q] [--progress] [--format FORMAT] [--every-start] [--deep] "
                          "[--salvage FILE] MAILBOX [OUTPUT]"),
            std::string::npos);
  EXPECT_EQ(help.err, "");
  const Outcome version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("velmora-export ", 0), 0u);
}

TEST_F(Cli, TheProgramExportsAndSetsItsExitStatus) {
  EXPECT_EQ(testing::RunChild({"-q", box_}).exit_status, 0);
  EXPECT_EQ(ReadFile(dir_.File("box.txt")), kExported);
  EXPECT_EQ(testing::RunChild({dir_.File("none.mbx")}).exit_status, 1);
  EXPECT_EQ(testing::RunChild({}).exit_status, 2);
}

// An output of another user that we may write but not narrow: the export
// fails before the output is emptied and says what it could not do. Only
// root can make another user's file, so the program runs as nobody then.
TEST_F(Cli, AnOutputThatCannotBeMadeAsPrivateAsTheMailboxIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user: run as root";
  const std::string out = dir_.File("out.txt");
  WriteFile(out, "theirs");
  std::filesystem::permissions(out, std::filesystem::perms(0666));
  std::filesystem::permissions(dir_.path(), std::filesystem::perms(0777));
  std::filesystem::permissions(box_, std::filesystem::perms(0600));
  ASSERT_EQ(::chown(box_.c_str(), 65534, 65534), 0);
  testing::ChildOptions as_nobody;
  as_nobody.in_child = [] {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
      ::_exit(126);
  };
  const testing::ChildRun run = testing::RunChild({box_, out}, as_nobody);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err,
            "velmora-export: " + out + ": cannot make the output as private as the mailbox: Operation not permitted\n");
  EXPECT_EQ(ReadFile(out), "theirs");
}

// Standard output is part of the result: help, version and listings that
// did not arrive make the exit status 1, with the reason.
TEST_F(Cli, OutputThatDidNotArriveIsAFailure) {
  enum class Out { kFull, kClosed, kNull };
  const struct {
    const char* name;
    std::vector<std::string> args;  // BOX and OUT stand for the mailbox and an output
    Out out;
    int status;
    std::string err;
  } kCases[] = {
      {"--help >/dev/full", {"--help"}, Out::kFull, 1, "velmora-export: standard output: No space left on device\n"},
      {"--version >/dev/full",
       {"--version"},
       Out::kFull,
       1,
       "velmora-export: standard output: No space left on device\n"},
      {"--list BOX >/dev/full",
       {"--list", "BOX"},
       Out::kFull,
       1,
       "velmora-export: standard output: No space left on device\n"},
      {"--list BOX >&-", {"--list", "BOX"}, Out::kClosed, 1, "velmora-export: standard output is closed\n"},
      {"--help >&-", {"--help"}, Out::kClosed, 1, "velmora-export: standard output is closed\n"},
      {"--list BOX >/dev/null", {"--list", "BOX"}, Out::kNull, 0, ""},
      {"-q BOX OUT >&-", {"-q", "BOX", "OUT"}, Out::kClosed, 0, ""},  // an export writes nothing there
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      if (arg == "BOX") arg = box_;
      if (arg == "OUT") arg = dir_.File("out.txt");
    }
    testing::ChildOptions options;
    const int full = c.out == Out::kFull ? ::open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;
    options.standard_output = full;
    if (c.out == Out::kClosed) options.in_child = [] { ::close(STDOUT_FILENO); };
    const testing::ChildRun run = testing::RunChild(args, options);
    if (full >= 0) ::close(full);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(run.err, c.err);
  }
}

// A reader gone before the program writes, with SIGPIPE ignored (as some
// shells and services start programs): the first failed write's reason is
// what is told, not a later one.
TEST_F(Cli, AFailedWriteToStandardOutputKeepsItsReason) {
  // A listing longer than a pipe's buffer, so that writes fail while it runs.
  std::string many;
  for (int i = 0; i < 3000; ++i) many += testing::Block("Date: 1\r\nSubject: " + std::to_string(i) + "\r\n.\r\n");
  WriteFile(box_, many);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--list", box_}, {"--help"}}) {
    SCOPED_TRACE(args[0]);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::close(pipe[0]);
    testing::ChildOptions options;
    options.standard_output = pipe[1];
    options.in_child = [] { ::signal(SIGPIPE, SIG_IGN); };
    const testing::ChildRun run = testing::RunChild(args, options);
    ::close(pipe[1]);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "velmora-export: standard output: Broken pipe\n");
  }
}

// An output that is the file standard output or standard error goes to is
// refused as "-" is: the shell appends there (>>), and the export would
// empty it first. The null device holds nothing and stays an output.
TEST_F(Cli, AnOutputThatIsAStandardStreamsFileIsRefused) {
  const std::string all = dir_.File("all.mbox");
  const std::string before = "From a@b Thu Jan  1 00:00:00 1970\n\nkept\n\n";
  const struct {
    const char* name;
    std::string output;
    bool to_error;  // all.mbox is standard error instead of standard output
    int status;
    std::string err;
  } rows[] = {
      {"/dev/stdout", "/dev/stdout", false, 1,
       "velmora-export: /dev/stdout is the same file as standard output, which an export is not written to\n"},
      {"the file itself", all, false, 1,
       "velmora-export: " + all + " is the same file as standard output, which an export is not written to\n"},
      {"/dev/stderr", "/dev/stderr", true, 1, ""},
      {"the null device", "/dev/null", false, 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(all, before);
    const int appended = ::open(all.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appended, 0);
    testing::ChildOptions options;
    if (row.to_error) {
      options.in_child = [appended] { ::dup2(appended, STDERR_FILENO); };
    } else if (row.output != "/dev/null") {
      options.standard_output = appended;
    }
    const testing::ChildRun run = testing::RunChild({"-q", "--format", "mboxrd", box_, row.output}, options);
    ::close(appended);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, row.status);
    EXPECT_EQ(run.err, row.err);
    const std::string kept = ReadFile(all);
    if (row.to_error) {
      EXPECT_EQ(kept.rfind(before + "velmora-export: /dev/stderr is the same file as standard error, which an export "
                                    "is not written to\n",
                           0),
                0u)
          << kept;
    } else {
      EXPECT_EQ(kept, before);
    }
  }
}

// The salvage file is emptied when it is made, as an output is: standard
// output's file, or "-", is refused for it too, before anything is written.
TEST_F(Cli, ASalvageFileThatIsAStandardStreamsFileIsRefused) {
  const std::string all = dir_.File("all.log");
  const std::string before = "kept\n";
  const struct {
    const char* salvage;
    std::string err;
  } rows[] = {
      {"/dev/stdout",
       "velmora-export: the salvage file is not written to standard output or standard error (--salvage "
       "/dev/stdout: the same file as standard output)\n"},
      {"-",
       "velmora-export: the salvage file is not written to standard output or standard error (--salvage -: ./- "
       "names a file of that name)\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.salvage);
    WriteFile(all, before);
    const int appended = ::open(all.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appended, 0);
    testing::ChildOptions options;
    options.standard_output = appended;
    // In the test's folder, so that a "-" made by mistake stands there.
    const std::string folder = dir_.File("");
    options.in_child = [&folder] { static_cast<void>(::chdir(folder.c_str())); };
    const testing::ChildRun run =
        testing::RunChild({"-q", "--salvage", row.salvage, box_, dir_.File("out.txt")}, options);
    ::close(appended);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(ReadFile(all), before);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("out.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("-")));
  }
}

}  // namespace
}  // namespace velmora
