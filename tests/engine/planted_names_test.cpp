// What may stand at the name of a message file before the export writes
// it, put there by someone else in a folder they can write to: whatever it
// is, the file is made new and renamed into place, so nothing outside the
// output changes and nothing blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "blocks.h"
#include "eml_folder.h"
#include "faulty_file_system.h"
#include "run_within.h"
#include "temp_dir.h"
#include "velmora/core/failure_text.h"
#include "velmora/export.h"

namespace velmora {
namespace {

using testing::FolderNames;
using testing::ReadFile;
using testing::TempDir;
using testing::Utf8Path;
using testing::WriteFile;

const std::string kMessage = "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\nfirst\r\n";
const std::string kSecondText = "Date: 2\r\n\r\nsecond\r\n";
const std::string kMailbox = testing::Block(kMessage + ".\r\n") + kSecondText + ".\r\n";

// The files outside the output that a planted name may point at.
struct Outside {
  std::vector<std::string> names;
  std::vector<std::string> texts;
  friend bool operator==(const Outside&, const Outside&) = default;
};

Outside Look(const std::string& folder) {
  Outside outside;
  outside.names = FolderNames(folder);
  for (const std::string& name : outside.names) outside.texts.push_back(ReadFile(folder + "/" + name));
  return outside;
}

TEST(EmlFolder, NamesHaveFiveDigitsAtLeast) {
  EXPECT_EQ(EmlFolder::FileName(1), "00001.eml");
  EXPECT_EQ(EmlFolder::FileName(99999), "99999.eml");
  EXPECT_EQ(EmlFolder::FileName(100000), "100000.eml");
  EXPECT_EQ(EmlFolder::FileName(18446744073709551615u), "18446744073709551615.eml");
}

class PlantedNames : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(src_, kMailbox);
    Fresh();
  }

  // An empty output folder, and the outside as it was.
  void Fresh() {
    for (const std::string& folder : {out_, other_}) {
      std::filesystem::remove_all(Utf8Path(folder));
      std::filesystem::create_directory(Utf8Path(folder));
    }
    WriteFile(other_ + "/settings.txt", "the user's settings\n");
    WriteFile(other_ + "/second.eml", kSecondText);  // as the export writes the second message
  }

  // The export, with a deadline, so that one that blocks on a FIFO fails
  // the test instead of holding it: what the run reported, as "KIND PATH"
  // ("0 " when it succeeded), or "blocked".
  std::string RunWithDeadline() {
    const std::optional<std::string> reported =
        testing::RunWithin(std::chrono::seconds(20), "the eml export over a planted name", [this] {
          ExportOptions options;
          options.format = Format::kEml;
          const ExportResult result = Export(src_.c_str(), out_.c_str(), options);
          return std::to_string(static_cast<int>(result.kind)) + " " + result.failed_path;
        });
    return reported.value_or("blocked");
  }
  static std::string Reported(ExportError kind, const std::string& path = "") {
    return std::to_string(static_cast<int>(kind)) + " " + path;
  }

  TempDir dir_;
  const std::string src_ = dir_.File("box.mbx");
  const std::string out_ = dir_.File("shared-out");
  const std::string other_ = dir_.File("home");
  const std::string first_ = dir_.File("shared-out/00001.eml");
};

// What stands at a message's name is replaced, never written through, when
// it holds a text of this mailbox's export (an earlier export's, under
// another number); anything else there makes the export refuse the folder
// before it writes anything: no FIFO is opened, no link followed for
// writing.
TEST_F(PlantedNames, WhatStandsAtAMessageNameIsReplacedNeverWrittenThrough) {
  struct Row {
    const char* what;
    std::function<bool(const std::string& name, const std::string& other)> plant;  // false: not on this system
    bool replaced;  // else the run is refused, naming the message file
  };
  const auto symlink = [](const char* target) {
    return [target](const std::string& name, const std::string& other) {
      std::error_code error;
      std::filesystem::create_symlink(Utf8Path(other + "/" + target), Utf8Path(name), error);
      return !error;
    };
  };
  const auto hard_link = [](const char* target) {
    return [target](const std::string& name, const std::string& other) {
      std::filesystem::create_hard_link(Utf8Path(other + "/" + target), Utf8Path(name));
      return true;
    };
  };
  const std::vector<Row> rows = {
      {"a file", [](const std::string& name, const std::string&) { return WriteFile(name, "old\n"), true; }, false},
      {"a longer file",
       [](const std::string& name, const std::string&) { return WriteFile(name, std::string(5000, 'o')), true; },
       false},
      {"a file of the export under another number",
       [](const std::string& name, const std::string&) { return WriteFile(name, kSecondText), true; }, true},
      {"a symbolic link to a file outside", symlink("settings.txt"), false},
      {"a symbolic link to a file of the export outside", symlink("second.eml"), true},
      {"a dangling symbolic link", symlink("made-by-the-export.txt"), false},
      {"a hard link to a file outside", hard_link("settings.txt"), false},
      {"a hard link to a file of the export outside", hard_link("second.eml"), true},
#ifndef _WIN32
      {"a FIFO", [](const std::string& name, const std::string&) { return ::mkfifo(name.c_str(), 0600) == 0; }, false},
#endif
      {"a folder",
       [](const std::string& name, const std::string&) {
         std::filesystem::create_directory(Utf8Path(name));
         WriteFile(name + "/inside.txt", "kept\n");
         return true;
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Fresh();
    if (!row.plant(first_, other_)) {
#ifdef _WIN32
      std::printf("not on this system: %s\n", row.what);
      continue;  // symbolic links need a privilege the account may lack
#else
      FAIL() << "cannot plant it";
#endif
    }
    const Outside before = Look(other_);
    const auto planted = std::filesystem::symlink_status(Utf8Path(first_)).type();
    const std::string reported = RunWithDeadline();

    EXPECT_TRUE(Look(other_) == before) << "a file outside the output changed";
    if (row.replaced) {
      EXPECT_EQ(reported, Reported(ExportError::kNone));
      // Read only once it is a file: reading a FIFO would wait.
      const bool file = std::filesystem::is_regular_file(std::filesystem::symlink_status(Utf8Path(first_)));
      EXPECT_TRUE(file) << "the name is not the export's file";
      if (file) {
        EXPECT_EQ(ReadFile(first_), kMessage);
      }
      EXPECT_EQ(FolderNames(out_), (std::vector<std::string>{"00001.eml", "00002.eml"}));
    } else {
      EXPECT_EQ(reported, Reported(ExportError::kOutputNotOwn, first_));
      EXPECT_EQ(std::filesystem::symlink_status(Utf8Path(first_)).type(), planted);
      if (planted == std::filesystem::file_type::directory) {
        EXPECT_EQ(ReadFile(first_ + "/inside.txt"), "kept\n");
      }
      EXPECT_EQ(FolderNames(out_), std::vector<std::string>{"00001.eml"}) << "a temporary file was left";
    }
  }
}

#ifndef _WIN32
// A message file that others could read is replaced by one that allows no
// more than the mailbox, as a new one would.
TEST_F(PlantedNames, AReplacedMessageFileIsAsPrivateAsTheMailbox) {
  std::filesystem::permissions(Utf8Path(src_), std::filesystem::perms(0600));
  WriteFile(first_, kSecondText);  // an earlier export's, under another number
  std::filesystem::permissions(Utf8Path(first_), std::filesystem::perms(0644));
  ASSERT_EQ(RunWithDeadline(), Reported(ExportError::kNone));
  EXPECT_EQ(ReadFile(first_), kMessage);
  EXPECT_EQ(std::filesystem::status(Utf8Path(first_)).permissions() & std::filesystem::perms::mask,
            std::filesystem::perms(0600));
}
#endif

// Temporary names that are taken too (by another run, or planted) make the
// export try the next one, up to its limit, and leave them as they were.
TEST(PlantedTemporaryNames, EachTakenTemporaryNameMakesTheNextBeTried) {
  TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, kMailbox);
  const std::string out = dir.File("out");
  const std::vector<std::string> taken = {".00001.eml.tmp", ".00001.eml.1.tmp", ".00001.eml.2.tmp"};
  std::filesystem::create_directories(Utf8Path(out));
  WriteFile(out + "/00001.eml", kSecondText);  // an earlier export's, under another number
  for (const std::string& name : taken) WriteFile(out + "/" + name, "planted " + name);
  ExportOptions options;
  options.format = Format::kEml;
  const ExportResult result = Export(box.c_str(), out.c_str(), options);
  ASSERT_TRUE(result.ok()) << FailureLine(result);
  EXPECT_EQ(ReadFile(out + "/00001.eml"), kMessage);
  for (const std::string& name : taken) EXPECT_EQ(ReadFile(out + "/" + name), "planted " + name);
  std::vector<std::string> expected = taken;
  expected.insert(expected.end(), {"00001.eml", "00002.eml"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(out), expected);
}

#ifndef _WIN32
// A Maildir whose cur/, new/ or tmp/ is a link to a folder elsewhere, or is
// no folder at all: the export is refused, naming it, before anything is
// written, and the folder the link points at keeps its permissions and
// its files. (Run by root on a user's Maildir, the link would pick which
// folder root narrows and fills.) Through the system's folders, and through
// those that reach names by their joined paths (as on Windows, where the
// listing tells a link).
TEST(PlantedMaildirFolders, ALinkOrAFileInsteadOfASubfolderIsRefused) {
  TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, kMailbox);
  ASSERT_EQ(::chmod(box.c_str(), 0600), 0);
  const std::string elsewhere = dir.File("elsewhere");
  std::filesystem::create_directory(Utf8Path(elsewhere));
  WriteFile(elsewhere + "/theirs", "their file");
  ASSERT_EQ(::chmod(elsewhere.c_str(), 0755), 0);
  const std::string md = dir.File("md");
  testing::FaultyFileSystem joined_paths;  // with no fault planted
  for (const bool joined : {false, true}) {
    for (const char* sub : {"cur", "new", "tmp"}) {
      for (const char* planted : {"link", "dangling link", "file"}) {
        SCOPED_TRACE(std::string(sub) + ": " + planted + (joined ? ", joined paths" : ""));
        std::filesystem::remove_all(Utf8Path(md));
        for (const char* name : {"cur", "new", "tmp"}) std::filesystem::create_directories(Utf8Path(md + "/" + name));
        const std::string at = md + "/" + sub;
        std::filesystem::remove(Utf8Path(at));
        const std::string kind = planted;
        if (kind == "link") std::filesystem::create_directory_symlink(Utf8Path(elsewhere), Utf8Path(at));
        if (kind == "dangling link")
          std::filesystem::create_directory_symlink(Utf8Path(dir.File("none")), Utf8Path(at));
        if (kind == "file") WriteFile(at, "x");
        ExportOptions options;
        options.format = Format::kMaildir;
        if (joined) options.file_system = &joined_paths;
        const ExportResult result = Export(box.c_str(), md.c_str(), options);
        EXPECT_EQ(result.kind, ExportError::kOutputOpen);
        EXPECT_EQ(result.failed_path, at);
        if (kind == "file") {
          EXPECT_EQ(result.error, "not a folder (a file)");
        } else if (kind == "link" || !joined) {
          EXPECT_EQ(result.error, "a symbolic link, which is never followed inside an output");
        } else {
          EXPECT_EQ(result.error.rfind("a broken symbolic link", 0), 0u) << result.error;
        }
        struct stat st;
        ASSERT_EQ(::stat(elsewhere.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0755u);
        EXPECT_EQ(FolderNames(elsewhere), std::vector<std::string>{"theirs"});
        for (const char* name : {"cur", "new", "tmp"}) {
          if (name != std::string(sub)) {
            EXPECT_TRUE(FolderNames(md + "/" + name).empty()) << name;
          }
        }
      }
    }
  }
}
#endif

}  // namespace
}  // namespace velmora
