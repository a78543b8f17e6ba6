// Unlucky mailboxes and hostile sources: a read that fails, a mailbox that
// shrinks while it is read, outputs that must stay as private as the
// mailbox, and sources that are no files at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "faulty_file_system.h"
#include "run_within.h"
#include "temp_dir.h"
#include "velmora/core/failure_text.h"
#include "velmora/export.h"

namespace velmora {
namespace {

using testing::FaultyFileSystem;
using testing::FileOperation;
using testing::ReadFile;
using testing::RunWithin;
using testing::TempDir;
using testing::WriteFile;

// Everything an export wrote: the output file, or every file below the
// output folder.
std::string AllWritten(const std::string& output) {
  if (!std::filesystem::is_directory(output)) return ReadFile(output);
  std::string all;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(output)) {
    if (entry.is_regular_file()) all += ReadFile(entry.path().string());
  }
  return all;
}

// A message that begins 1 KiB before the end of the first read (1 MiB),
// with a header longer than that: the read after it fails while the
// header section is still open.
TEST(ReadFailure, WhatWasReadIsWrittenOutInEveryFormat) {
  TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, std::string((1 << 20) - 1024, ' ') + "Date: 1\r\nSubject: " + std::string(10000, 'q') +
                     "\r\n\r\nbody\r\n.\r\n");
  const struct {
    const char* name;
    Format format;
  } kFormats[] = {{"classic, the measure", Format::kClassic},
                  {"mboxrd", Format::kMboxrd},
                  {"eml", Format::kEml},
                  {"maildir", Format::kMaildir}};
  std::size_t classic_kept = 0;
  for (const auto& [name, format] : kFormats) {
    SCOPED_TRACE(name);
    FaultyFileSystem files({FileOperation::kRead, "box.mbx", 2});
    ExportOptions options;
    options.format = format;
    options.file_system = &files;
    const std::string out = dir.File(std::string("out-") + name);
    const ExportResult result = Export(box.c_str(), out.c_str(), options);
    EXPECT_EQ(result.kind, ExportError::kMailboxRead);
    const std::string written = AllWritten(out);
    const std::size_t kept = static_cast<std::size_t>(std::count(written.begin(), written.end(), 'q'));
    if (format == Format::kClassic) classic_kept = kept;
    EXPECT_GT(kept, 500u);
    EXPECT_EQ(kept, classic_kept);
  }
}

// The mail client compacts the mailbox while it is read: the scan finds
// its end before the size the mailbox had at the start. What was found is
// written, and the run is a failure that names the mailbox. The cut falls
// where a read window ends, and inside one (after a whole message in a
// block cut short), where a read returns less than it asked for.
TEST(Shrinking, AMailboxCutShorterWhileReadIsAFailure) {
  TempDir dir;
  const std::string box = dir.File("box.mbx");
  std::string message = "Date: 1\r\nx\r\n.\r\n";
  message.resize(512, ' ');
  std::string mailbox;
  for (int i = 0; i < 12 * 2048; ++i) mailbox += message;  // 12 MiB
  const std::string out = dir.File("out.txt");
  for (const std::uint64_t kept : {std::uint64_t{6} << 20, (std::uint64_t{6} << 20) + 1000}) {
    // At the first report, after 4 MiB, the mailbox is cut to `kept` bytes.
    auto cut_once = [&, done = false](const Progress&) mutable {
      if (!done) std::filesystem::resize_file(box, kept);
      done = true;
      return ProgressReply::kGoOn;
    };
    const struct {
      const char* name;
      std::function<ExportResult()> run;
    } kCases[] = {
        {"export",
         [&] {
           ExportOptions options;
           options.progress = cut_once;
           return Export(box.c_str(), out.c_str(), options);
         }},
        {"listing", [&] { return ListMailbox(box.c_str(), {}, cut_once); }},
    };
    const std::uint64_t messages = (kept + 511) / 512;
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + ", cut at " + std::to_string(kept));
      WriteFile(box, mailbox);
      const ExportResult result = c.run();
      EXPECT_EQ(result.kind, ExportError::kMailboxChanged);
      EXPECT_EQ(FailureLine(result), box + ": changed while it was read (it became shorter)");
      EXPECT_EQ(result.stats.messages, messages);
    }
    EXPECT_EQ(std::filesystem::file_size(out), messages * 25);
  }
}

// Only a file read by blocks can be a mailbox: anything else is refused at
// once, with its kind, before the output is touched. Were one not refused,
// the export would read /dev/zero or wait for a FIFO's writer for ever:
// each runs in a child process that has a few seconds.
TEST(SourceKinds, AnythingButAFileIsRefusedBeforeTheOutput) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  const std::string fifo = dir.File("fifo.mbx");
  const std::string lonely = dir.File("lonely.mbx");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(lonely.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // the FIFO has a writer
  ASSERT_GE(writer, 0);
  const struct {
    const char* name;
    std::string source;
    std::string error;
  } kCases[] = {
      {"endless device", "/dev/zero", "not a regular file (a character device)"},
      {"a folder", dir.File("folder"), "Is a directory"},
      {"a FIFO with a writer", fifo, "not a regular file (a FIFO)"},
      {"a FIFO without a writer", lonely, "not a regular file (a FIFO)"},
  };
  const std::string out = dir.File("out.txt");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteFile(out, "kept");
    const std::optional<std::string> told = RunWithin(std::chrono::seconds(5), c.name, [&] {
      const ExportResult result = Export(c.source.c_str(), out.c_str());
      return std::string(KindText(result.kind)) + "\n" + FailureLine(result) + "\n" +
             FailureLine(ListMailbox(c.source.c_str(), {}));
    });
    const std::string refused = c.source + ": " + c.error;
    EXPECT_EQ(told.value_or("hung"),
              std::string(KindText(ExportError::kMailboxOpen)) + "\n" + refused + "\n" + refused);
    EXPECT_EQ(ReadFile(out), "kept");
  }
  ::close(writer);
}

// Private mail stays private: no output allows what the mailbox does not
// (a folder may be searched where it may be read), and the umask still
// takes away what it takes away.
TEST(Permissions, OutputsAllowNoMoreThanTheMailbox) {
  const struct {
    const char* name;
    std::filesystem::perms mailbox;
    mode_t umask;
    Format format;
    unsigned existing_output;  // the mode of an output file that is there before; 0: none
    unsigned files;
    unsigned folders;
    unsigned existing_folders = 0;  // the mode of the output folders that are there before; 0: none
  } kCases[] = {
      {"classic", std::filesystem::perms(0600), 022, Format::kClassic, 0, 0600, 0},
      {"mboxrd", std::filesystem::perms(0600), 022, Format::kMboxrd, 0, 0600, 0},
      {"over an existing output", std::filesystem::perms(0600), 022, Format::kClassic, 0644, 0600, 0},
      // Only what both allow: the group may read the mailbox, others the output.
      {"over an output others may read", std::filesystem::perms(0640), 022, Format::kClassic, 0604, 0600, 0},
      {"eml", std::filesystem::perms(0600), 022, Format::kEml, 0, 0600, 0700},
      {"maildir", std::filesystem::perms(0600), 022, Format::kMaildir, 0, 0600, 0700},
      {"group may read, no umask", std::filesystem::perms(0640), 0, Format::kEml, 0, 0640, 0750},
      {"the umask still counts", std::filesystem::perms(0644), 077, Format::kEml, 0, 0600, 0700},
      // An existing folder is narrowed as an existing file is.
      {"into an existing eml folder", std::filesystem::perms(0600), 022, Format::kEml, 0, 0600, 0700, 0755},
      {"into an existing Maildir", std::filesystem::perms(0600), 022, Format::kMaildir, 0, 0600, 0700, 0755},
  };
  TempDir dir;
  const std::string box = dir.File("box.mbx");
  std::string first = "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\nx\r\n.\r\n";
  first.resize(512, ' ');
  WriteFile(box, first + "Date: 1\r\n\r\ny\r\n.\r\n");
  const auto mode = [](const std::filesystem::path& path) {
    return static_cast<unsigned>(std::filesystem::status(path).permissions() & std::filesystem::perms::mask);
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::permissions(box, c.mailbox);
    const std::string out = dir.File(std::string("out-") + c.name);
    if (c.existing_output != 0) {
      WriteFile(out, "old");
      std::filesystem::permissions(out, std::filesystem::perms(c.existing_output));
    }
    if (c.existing_folders != 0) {
      for (const char* below : {"", "cur", "new", "tmp"}) {
        if (*below != '\0' && c.format != Format::kMaildir) continue;
        const std::filesystem::path folder = std::filesystem::path(out) / below;
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms(c.existing_folders));
      }
    }
    ExportOptions options;
    options.format = c.format;
    const mode_t before = ::umask(c.umask);
    const ExportResult result = Export(box.c_str(), out.c_str(), options);
    ::umask(before);
    ASSERT_TRUE(result.ok()) << FailureLine(result);
    if (c.folders == 0) {
      EXPECT_EQ(mode(out), c.files);
      continue;
    }
    EXPECT_EQ(mode(out), c.folders);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(mode(entry.path()), entry.is_directory() ? c.folders : c.files);
      files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 2);
  }
}

}  // namespace
}  // namespace velmora
