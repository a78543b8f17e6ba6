// Ends that come from outside the program: a request to stop (SIGINT,
// SIGTERM, SIGHUP), the file size limit, memory running short. Each ends
// the export in order and says so: the output holds whole messages but the
// last, Maildir's tmp/ is left empty, and one line tells what was written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>

#include "blocks.h"
#include "child_process.h"
#include "cli.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// n messages of about `size` bytes each, every one in blocks of its own.
std::string Mailbox(int n, std::size_t size) {
  std::string mailbox;
  for (int i = 0; i < n; ++i) {
    std::string message = "Date: Tue, 3 Mar 2009 09:14:55 +0900\r\nSubject: " + std::to_string(i) + "\r\n\r\n";
    while (message.size() < size) message += "a line of the body, long enough to fill the message\r\n";
    mailbox += testing::Block(message + ".\r\n");
  }
  return mailbox;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::size_t FilesIn(const std::string& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// A request to stop that came before the export: it stops at its first
// report, 4 MiB into the mailbox, inside the one large message there.
TEST(Stop, TheMessageInProgressEndsAndALineSaysWhatTheOutputHolds) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, Mailbox(3, 1000) + Mailbox(1, std::size_t{6} << 20));
  const struct {
    const char* format;
    const char* output;
  } rows[] = {{"classic", "out.txt"}, {"mboxrd", "out.mbox"}, {"eml", "eml"}, {"maildir", "maildir"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.format);
    const std::string out = dir.File(row.output);
    cli::Environment environment;
    environment.stop_request = [] { return SIGINT; };
    std::ostringstream stdout_text;
    std::ostringstream err;
    EXPECT_EQ(cli::Run({"velmora-export", "--format", row.format, box, out}, stdout_text, err, environment),
              128 + SIGINT);
    EXPECT_EQ(err.str(), "velmora-export: stopped: " + out + " holds 4 messages, the last one incomplete\n");
    const std::string format = row.format;
    if (format == "classic") {
      EXPECT_EQ(Count(ReadFile(out), "From export\r\n"), 4u);
    } else if (format == "mboxrd") {
      // Built piece by piece: GCC 12 takes "text" + std::string&& for an
      // overlapping copy at -O3 (-Wrestrict).
      std::string text = "\n";
      text += ReadFile(out);
      EXPECT_EQ(Count(text, "\nFrom "), 4u);
    } else if (format == "eml") {
      EXPECT_EQ(FilesIn(out), 4u);
      EXPECT_GT(std::filesystem::file_size(dir.File("eml/00004.eml")), std::size_t{1} << 20);
    } else {
      EXPECT_EQ(FilesIn(out + "/cur"), 4u);
      EXPECT_EQ(FilesIn(out + "/tmp"), 0u);
    }
  }
}

// A batch starts no further export once asked to stop.
TEST(Stop, ABatchStartsNoFurtherExport) {
  testing::TempDir dir;
  WriteFile(dir.File("a.mbx"), Mailbox(1, 100));
  WriteFile(dir.File("b.mbx"), Mailbox(1, 100));
  // Asked once the first export has begun its output: it ends as it was.
  const std::string first = dir.File("a.txt");
  cli::Environment environment;
  environment.stop_request = [&first] { return std::filesystem::exists(first) ? SIGTERM : 0; };
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(cli::Run({"velmora-export", "-q", "--batch", dir.File("a.mbx"), dir.File("b.mbx")}, out, err, environment),
            128 + SIGTERM);
  EXPECT_EQ(err.str(), "velmora-export: 1 of 2 mailboxes exported, stopped\n");
  EXPECT_EQ(ReadFile(first).rfind("From export\r\n", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.File("b.txt")));
}

// The real program, signalled while it writes into a FIFO that the test
// reads: the signal comes early in the mailbox, the export ends at its
// next report, and the program then ends by that signal.
TEST(Stop, ASignalStopsTheRealProgramInOrder) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, Mailbox(800, 10000));  // about 8 MiB
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const std::string fifo = dir.File("out-" + std::to_string(signal));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    testing::ChildOptions options;
    options.while_running = [&](pid_t child) {
      const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      bool signalled = false;
      char buffer[65536];
      while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{reader, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        const ssize_t got = ::read(reader, buffer, sizeof buffer);
        if (got == 0) break;  // the writer is gone, after it came
        if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
        if (!signalled && received.size() >= 256 * 1024) {
          ::kill(child, signal);
          signalled = true;
        }
      }
      ::close(reader);
    };
    const testing::ChildRun run = testing::RunChild({box, fifo}, options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, signal);
    // The signal finds the program at a report, or waiting in a write to
    // the full FIFO, which it interrupts.
    std::smatch said;
    if (run.err == "velmora-export: stopped: " + fifo +
                       " holds the beginning of the export, up to a write that was interrupted\n") {
      EXPECT_LT(Count(received, "From export\r\n"), 800u);
      continue;
    }
    ASSERT_TRUE(std::regex_match(
        run.err, said,
        std::regex("velmora-export: stopped: " + fifo + " holds ([0-9]+) messages(, the last one incomplete)?\n")))
        << run.err;
    const std::size_t messages = std::stoul(said[1]);
    EXPECT_EQ(Count(received, "From export\r\n"), messages);
    EXPECT_LT(messages, 800u);
  }
}

// Waits (until the deadline) for the process to be blocked in the system
// call `number` (SYS_write), as /proc tells; false when it never is.
bool WaitUntilBlockedIn(pid_t pid, long number) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  while (std::chrono::steady_clock::now() < deadline) {
    std::string text = ReadFile(path);
    if (!text.empty() && std::strtol(text.c_str(), nullptr, 10) == number) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Whether the process has the signal caught or ignored, as /proc tells:
// field is "SigCgt" or "SigIgn".
bool SignalIn(pid_t pid, const char* field, int signal) {
  const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find(std::string(field) + ":");
  if (at == std::string::npos) return false;
  const unsigned long long mask = std::strtoull(status.c_str() + at + std::strlen(field) + 1, nullptr, 16);
  return ((mask >> (signal - 1)) & 1) != 0;
}

// One request to stop interrupts a call that waits: the open of a FIFO
// that nobody reads, a write to one whose reader reads nothing. The export
// ends there in order and the program by that signal, with a line that
// says what the output holds; a second request ends it at once, without a
// word; a request the program was started ignoring stays ignored.
TEST(Stop, ASignalInterruptsACallThatWaitsAndASecondEndsTheProgram) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, Mailbox(20, 100000));  // 2 MB: far more than a pipe holds
  const struct {
    const char* name;
    bool reader;               // the test holds the FIFO open for reading, and reads nothing
    long blocked_in;           // the call the program waits in
    std::vector<int> signals;  // sent while it waits (stopped meanwhile, so that both are there)
    bool ignore_hangup;        // as nohup starts it
    int ended_by;
    const char* line;  // after "velmora-export: stopped: ", with FIFO for the FIFO's name; "" for none
  } cases[] = {
      {"open", false, SYS_openat, {SIGTERM}, false, SIGTERM, "nothing was written to FIFO\n"},
      {"write",
       true,
       SYS_write,
       {SIGHUP},
       false,
       SIGHUP,
       "FIFO holds the beginning of the export, up to a write that was interrupted\n"},
      {"two requests", true, SYS_write, {SIGINT, SIGTERM}, false, SIGTERM, ""},
      {"hangup ignored",
       true,
       SYS_write,
       {SIGHUP, SIGTERM},
       true,
       SIGTERM,
       "FIFO holds the beginning of the export, up to a write that was interrupted\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fifo = dir.File("out-" + std::to_string(++n));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = c.reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    testing::ChildOptions options;
    options.deadline = std::chrono::seconds(20);
    if (c.ignore_hangup) options.in_child = [] { ::signal(SIGHUP, SIG_IGN); };
    options.while_running = [&](pid_t child) {
      ASSERT_TRUE(WaitUntilBlockedIn(child, c.blocked_in));
      EXPECT_EQ(SignalIn(child, "SigIgn", SIGHUP), c.ignore_hangup);
      EXPECT_EQ(SignalIn(child, "SigCgt", SIGHUP), !c.ignore_hangup);
      EXPECT_TRUE(SignalIn(child, "SigCgt", SIGTERM));
      // Stopped, so that every signal is there when it goes on: each is
      // handled in turn, the lowest number first.
      ::kill(child, SIGSTOP);
      for (const int signal : c.signals) ::kill(child, signal);
      ::kill(child, SIGCONT);
    };
    const testing::ChildRun run = testing::RunChild({box, fifo}, options);
    if (reader >= 0) ::close(reader);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, c.ended_by);
    std::string line = c.line;
    if (const std::size_t at = line.find("FIFO"); at != std::string::npos) line.replace(at, 4, fifo);
    EXPECT_EQ(run.err, line.empty() ? "" : "velmora-export: stopped: " + line);
  }
}

// Under a file size limit a write fails with the system's words, and the
// usual failure path runs: Maildir's tmp/ holds nothing afterwards.
TEST(Limits, TheFileSizeLimitIsAFailureWithItsWords) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, Mailbox(1, 300 * 1024));
  const struct {
    const char* format;
    const char* output;
    const char* failed_below;  // where the file that failed is
  } rows[] = {{"classic", "out.txt", ""}, {"mboxrd", "out.mbox", ""}, {"eml", "eml", "/"}, {"maildir", "md", "/tmp/"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.format);
    const std::string out = dir.File(row.output);
    testing::ChildOptions options;
    options.in_child = [] {
      const rlimit limit{100 * 1024, 100 * 1024};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const testing::ChildRun run = testing::RunChild({"--format", row.format, box, out}, options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err.rfind("velmora-export: " + out + row.failed_below, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(": File too large\n"), std::string::npos) << run.err;
    if (row.format == std::string("maildir")) {
      EXPECT_EQ(FilesIn(out + "/tmp"), 0u);
    }
  }
}

// A rerun into the eml folder of a complete run, ended inside a message by
// the file size limit or by a request to stop: the earlier file at that
// message's name stays as it was, no temporary file is left, and the line
// says so.
TEST(Limits, ARerunEndedInsideAMessageLeavesItsEarlierFileAsItWas) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, Mailbox(3, 1000) + Mailbox(1, std::size_t{6} << 20));
  const std::string out = dir.File("eml");
  std::ostringstream ignored;
  ASSERT_EQ(cli::Run({"velmora-export", "-q", "--format", "eml", box, out}, ignored, ignored), 0);
  const auto sizes_now = [&out] {
    std::vector<std::uintmax_t> sizes;
    for (const char* name : {"00001.eml", "00002.eml", "00003.eml", "00004.eml"}) {
      sizes.push_back(std::filesystem::file_size(out + "/" + name));
    }
    return sizes;
  };
  const std::vector<std::uintmax_t> complete = sizes_now();

  testing::ChildOptions options;
  options.in_child = [] {
    const rlimit limit{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  };
  const testing::ChildRun run = testing::RunChild({"-q", "--format", "eml", box, out}, options);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "velmora-export: " + out + "/00004.eml: File too large (left as it was before)\n");
  EXPECT_EQ(sizes_now(), complete);
  EXPECT_EQ(FilesIn(out), 4u);

  // The first report comes from the check of the folder's files, which
  // reads the mailbox through before anything is written: the stop is
  // asked for at the export's own.
  cli::Environment environment;
  int asked = 0;
  environment.stop_request = [&asked] { return ++asked > 1 ? SIGTERM : 0; };
  std::ostringstream err;
  EXPECT_EQ(cli::Run({"velmora-export", "--format", "eml", box, out}, ignored, err, environment), 128 + SIGTERM);
  EXPECT_EQ(err.str(), "velmora-export: stopped: " + out + " holds 3 messages; message 4 was cut short and left " +
                           out + "/00004.eml as it was before\n");
  EXPECT_EQ(sizes_now(), complete);
  EXPECT_EQ(FilesIn(out), 4u);
}

// Memory too short for the export's buffers: the export fails with its
// words before the existing output is touched. The limit is what the
// program needs to start, found by trying, and a little more.
TEST(Limits, ShortMemoryFailsBeforeTheOutputIsTouched) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#else
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, Mailbox(3, 1000));
  const auto limited = [](rlim_t kib) {
    testing::ChildOptions options;
    options.in_child = [kib] {
      const rlimit limit{kib * 1024, kib * 1024};
      ::setrlimit(RLIMIT_AS, &limit);
    };
    return options;
  };
  rlim_t low = 1024;
  rlim_t high = 256 * 1024;
  ASSERT_EQ(testing::RunChild({"--version"}, limited(high)).exit_status, 0);
  while (high - low > 64) {
    const rlim_t middle = (low + high) / 2;
    (testing::RunChild({"--version"}, limited(middle)).exit_status == 0 ? high : low) = middle;
  }
  const std::string kept = "an output to keep\n";
  // An earlier salvage file is not emptied either.
  const std::string salvage = dir.File("salvage.bin");
  WriteFile(salvage, kept);
  for (const char* format : {"classic", "eml"}) {
    SCOPED_TRACE(format);
    const std::string out = dir.File(std::string("out-") + format);
    if (format == std::string("classic")) WriteFile(out, kept);
    const testing::ChildRun run =
        testing::RunChild({"--format", format, "--salvage", salvage, box, out}, limited(high + 512));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "velmora-export: not enough memory\n");
    EXPECT_EQ(ReadFile(salvage), kept);
    if (format == std::string("classic")) {
      EXPECT_EQ(ReadFile(out), kept);
    } else {
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }
#endif
}

}  // namespace
}  // namespace velmora
