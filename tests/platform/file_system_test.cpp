// The contract every implementation of the file system keeps, over a
// folder of the test's own. Only the platform interface is used on the
// files under test; std::filesystem sets up what it cannot (links).
#include "velmora/platform/file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "faulty_file_system.h"
#include "run_within.h"
#include "temp_dir.h"
#include "velmora/platform/paths.h"

namespace velmora::platform {
namespace {

class FileSystemContract : public ::testing::Test {
 protected:
  std::string Path(const std::string& relative) const { return JoinPath(dir_.path().string(), relative); }

  // Writes text to a new file through the interface.
  void Make(const std::string& relative, const std::string& text) {
    std::unique_ptr<File> file;
    ASSERT_TRUE(files_.Open(Path(relative), OpenMode::kWriteCreate, &file).ok());
    ASSERT_TRUE(file->WriteAll(text.data(), text.size()).ok());
    ASSERT_TRUE(file->Close().ok());
  }

  FileId Id(const std::string& relative) {
    FileId id;
    EXPECT_TRUE(files_.IdentifyPath(Path(relative), &id).ok()) << relative;
    return id;
  }

  // A symbolic link, where the system lets the test make one.
  bool Link(const std::string& target, const std::string& relative, bool folder) {
    std::error_code error;
    if (folder) {
      std::filesystem::create_directory_symlink(Path(target), Path(relative), error);
    } else {
      std::filesystem::create_symlink(Path(target), Path(relative), error);
    }
    return !error;
  }

  testing::TempDir dir_;
  FileSystem& files_ = SystemFileSystem();
};

TEST_F(FileSystemContract, MakeFolders) {
  struct Row {
    const char* path;
    bool ok;
  };
  Make("file", "x");
  const Row rows[] = {
      {"a", true},  {"b/c/d", true}, {"b/c", true},  // exists already
      {"a/", true}, {"file", false}, {"file/below", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const Error error = files_.MakeFolders(Path(row.path));
    EXPECT_EQ(error.ok(), row.ok);
    EXPECT_EQ(error.text().empty(), row.ok);
    if (row.ok) {
      EXPECT_TRUE(files_.IsFolder(Path(row.path)));
    }
  }
  EXPECT_FALSE(files_.MakeFolders("").ok());
}

TEST_F(FileSystemContract, ListFolder) {
  ASSERT_TRUE(files_.MakeFolders(Path("top/sub")).ok());
  Make("top/b.mbx", "x");
  Make("top/a.mbx", "x");
  Make("top/受信.mbx", "x");
  const bool links = Link("top/sub", "top/to_sub", true) && Link("top/a.mbx", "top/to_a", false);

  std::vector<FolderEntry> entries;
  ASSERT_TRUE(files_.ListFolder(Path("top"), &entries).ok());
  std::vector<std::pair<std::string, FolderEntry::Kind>> seen;
  for (const FolderEntry& entry : entries) seen.emplace_back(entry.name, entry.kind);
  using Kind = FolderEntry::Kind;
  std::vector<std::pair<std::string, FolderEntry::Kind>> expected = {
      {"a.mbx", Kind::kFile}, {"b.mbx", Kind::kFile}, {"sub", Kind::kFolder}};
  if (links) {
    expected.emplace_back("to_a", Kind::kFile);            // a link counts as what it names,
    expected.emplace_back("to_sub", Kind::kLinkedFolder);  // told apart, so that a walk need not follow it
  }
  expected.emplace_back("受信.mbx", Kind::kFile);  // sorted by bytes: UTF-8 after ASCII
  EXPECT_EQ(seen, expected);

  const Error missing = files_.ListFolder(Path("none"), &entries);
  EXPECT_FALSE(missing.ok());
  EXPECT_FALSE(missing.text().empty());
}

TEST_F(FileSystemContract, IdentityThroughLinksAndSpellings) {
  ASSERT_TRUE(files_.MakeFolders(Path("sub")).ok());
  Make("box.mbx", "mail");
  Make("other.mbx", "mail");
  std::filesystem::create_hard_link(Path("box.mbx"), Path("hard.mbx"));
  const FileId box = Id("box.mbx");
  EXPECT_EQ(Id("hard.mbx"), box);
  EXPECT_EQ(Id(JoinPath(JoinPath("sub", ".."), "box.mbx")), box);
  EXPECT_NE(Id("other.mbx"), box);
  if (Link("box.mbx", "soft.mbx", false)) {
    EXPECT_EQ(Id("soft.mbx"), box);
  }

  std::unique_ptr<File> open;
  ASSERT_TRUE(files_.Open(Path("hard.mbx"), OpenMode::kRead, &open).ok());
  FileId open_id;
  ASSERT_TRUE(open->Identify(&open_id).ok());
  EXPECT_EQ(open_id, box);

  EXPECT_TRUE(NameTheSameFile(files_, Path("box.mbx"), Path("hard.mbx")));
  EXPECT_FALSE(NameTheSameFile(files_, Path("box.mbx"), Path("other.mbx")));
  EXPECT_FALSE(NameTheSameFile(files_, Path("box.mbx"), Path("none")));
  FileId none;
  EXPECT_FALSE(files_.IdentifyPath(Path("none"), &none).ok());
}

TEST_F(FileSystemContract, Existence) {
  ASSERT_TRUE(files_.MakeFolders(Path("folder")).ok());
  Make("file", "x");
  Make("受信箱.mbx", "x");
  struct Row {
    std::string path;
    bool file;
    bool folder;
  };
  const Row rows[] = {
      {Path("file"), true, false},
      {Path("受信箱.mbx"), true, false},
      {Path("folder"), false, true},
      {Path("none"), false, false},
      {"", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(files_.IsExistingFile(row.path), row.file);
    EXPECT_EQ(files_.IsFolder(row.path), row.folder);
  }
}

TEST_F(FileSystemContract, OpenFiles) {
  Make("f", "0123456789");
  std::unique_ptr<File> file;
  ASSERT_TRUE(files_.Open(Path("f"), OpenMode::kRead, &file).ok());
  std::uint64_t size = 0;
  ASSERT_TRUE(file->Size(&size).ok());
  EXPECT_EQ(size, 10u);
  char buffer[16] = {};
  ReadResult read = file->ReadAt(4, buffer, sizeof buffer);
  EXPECT_TRUE(read.error.ok());
  EXPECT_EQ(std::string(buffer, read.bytes), "456789");
  read = file->ReadAt(100, buffer, sizeof buffer);  // past the end: nothing, and no error
  EXPECT_TRUE(read.error.ok());
  EXPECT_EQ(read.bytes, 0u);
  EXPECT_TRUE(file->Close().ok());
  EXPECT_TRUE(file->Close().ok());  // a second close is harmless

  // Opening for writing keeps the content until it is emptied.
  ASSERT_TRUE(files_.Open(Path("f"), OpenMode::kWriteCreate, &file).ok());
  ASSERT_TRUE(file->Size(&size).ok());
  EXPECT_EQ(size, 10u);
  ASSERT_TRUE(file->TruncateIfRegular().ok());
  ASSERT_TRUE(file->WriteAll("ab", 2).ok());
  ASSERT_TRUE(file->SetModificationTime(1000000000).ok());
  ASSERT_TRUE(file->Close().ok());
  EXPECT_EQ(testing::ReadFile(Path("f")), "ab");
  const auto written = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(Path("f")));
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(written.time_since_epoch()).count(), 1000000000);

  const Error missing = files_.Open(Path("none"), OpenMode::kRead, &file);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(missing.text(), ErrorText(missing.code()));
}

// What a Maildir delivery relies on: a new name or nothing, and a rename
// that never replaces.
TEST_F(FileSystemContract, CreateNewRenameAndRemoveNeverReplace) {
  Make("taken", "old");
  std::unique_ptr<File> file;
  const Error taken = files_.Open(Path("taken"), OpenMode::kCreateNew, &file);
  EXPECT_TRUE(AlreadyExists(taken)) << taken.text();
  EXPECT_EQ(file, nullptr);
  if (Link("nowhere", "dangling", false)) {
    EXPECT_TRUE(AlreadyExists(files_.Open(Path("dangling"), OpenMode::kCreateNew, &file)));
    EXPECT_FALSE(std::filesystem::exists(Path("nowhere")));
  }
  ASSERT_TRUE(files_.Open(Path("new"), OpenMode::kCreateNew, &file).ok());
  ASSERT_TRUE(file->WriteAll("fresh", 5).ok());
  ASSERT_TRUE(file->Close().ok());

  EXPECT_TRUE(AlreadyExists(files_.RenameNoReplace(Path("new"), Path("taken"))));
  EXPECT_EQ(testing::ReadFile(Path("taken")), "old");
  EXPECT_EQ(testing::ReadFile(Path("new")), "fresh");
  ASSERT_TRUE(files_.RenameNoReplace(Path("new"), Path("moved")).ok());
  EXPECT_EQ(testing::ReadFile(Path("moved")), "fresh");
  EXPECT_FALSE(files_.IsExistingFile(Path("new")));
  EXPECT_FALSE(AlreadyExists(files_.RenameNoReplace(Path("new"), Path("again"))));

  ASSERT_TRUE(files_.RemoveFile(Path("moved")).ok());
  EXPECT_FALSE(files_.IsExistingFile(Path("moved")));
  EXPECT_FALSE(files_.RemoveFile(Path("moved")).ok());
}

// Replacing a name replaces what stands there, a link itself rather than
// what it points to; a folder is never replaced.
TEST_F(FileSystemContract, RenameReplacingReplacesTheNameNotWhatItLeadsTo) {
  Make("outside", "kept");
  Make("old", "old");
  Make("new", "fresh");
  ASSERT_TRUE(files_.RenameReplacing(Path("new"), Path("old")).ok());
  EXPECT_EQ(testing::ReadFile(Path("old")), "fresh");
  EXPECT_FALSE(files_.IsExistingFile(Path("new")));
  if (Link("outside", "link", false)) {
    Make("new", "fresh");
    ASSERT_TRUE(files_.RenameReplacing(Path("new"), Path("link")).ok());
    EXPECT_FALSE(std::filesystem::is_symlink(Path("link")));
    EXPECT_EQ(testing::ReadFile(Path("link")), "fresh");
    EXPECT_EQ(testing::ReadFile(Path("outside")), "kept");
  }
  Make("new", "fresh");
  ASSERT_TRUE(files_.MakeFolders(Path("folder")).ok());
  EXPECT_FALSE(files_.RenameReplacing(Path("new"), Path("folder")).ok());
  EXPECT_TRUE(files_.IsFolder(Path("folder")));
  EXPECT_EQ(testing::ReadFile(Path("new")), "fresh");
}

// An output being written keeps a second writer out while it is open:
// Windows refuses the second opening, POSIX the second lock.
TEST_F(FileSystemContract, AFileLockedForWritingKeepsASecondWriterOut) {
  std::unique_ptr<File> first;
  ASSERT_TRUE(files_.Open(Path("out"), OpenMode::kWriteCreate, &first).ok());
  ASSERT_TRUE(first->LockForWriting().ok());
  const auto second_writer = [this] {
    std::unique_ptr<File> second;
    Error error = files_.Open(Path("out"), OpenMode::kWriteCreate, &second);
    if (error.ok()) error = second->LockForWriting();
    return error;
  };
  const Error refused = second_writer();
  EXPECT_TRUE(InUse(refused)) << refused.text();
  ASSERT_TRUE(first->Close().ok());
  EXPECT_TRUE(second_writer().ok());
}

TEST_F(FileSystemContract, AFolderLockKeepsASecondHolderOutAndFilesIn) {
  ASSERT_TRUE(files_.MakeFolders(Path("out")).ok());
  std::unique_ptr<FolderLock> first;
  ASSERT_TRUE(files_.LockFolder(Path("out"), &first).ok());
  ASSERT_NE(first, nullptr);
  std::unique_ptr<FolderLock> second;
  const Error refused = files_.LockFolder(Path("out"), &second);
  EXPECT_TRUE(InUse(refused)) << refused.text();
  EXPECT_EQ(second, nullptr);
  Make("out/00001.eml", "made while locked");
  std::vector<FolderEntry> entries;
  EXPECT_TRUE(files_.ListFolder(Path("out"), &entries).ok());
  EXPECT_EQ(entries.size(), 1u);
  first.reset();
  EXPECT_TRUE(files_.LockFolder(Path("out"), &second).ok());
  EXPECT_FALSE(files_.LockFolder(Path("none"), &second).ok());
}

// The calls in an open folder, made by the system's own folders and by
// the default one that joins paths (here through a file system that
// leaves OpenFolder to it): each does what the call on the joined path
// does.
class FolderContract : public FileSystemContract, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files_.MakeFolders(Path("d")).ok());
    ASSERT_TRUE(files_.MakeFolders(Path("e")).ok());
    ASSERT_TRUE(folders_.OpenFolder(Path("d"), &d_).ok());
    ASSERT_TRUE(folders_.OpenFolder(Path("e"), &e_).ok());
    EXPECT_EQ(d_->path(), Path("d"));
  }

  // Makes name in folder with text through the folder.
  void Create(Folder& folder, const std::string& name, const std::string& text) {
    std::unique_ptr<File> file;
    ASSERT_TRUE(folder.CreateNew(name, &file).ok()) << name;
    ASSERT_TRUE(file->WriteAll(text.data(), text.size()).ok());
    ASSERT_TRUE(file->Close().ok());
  }

  testing::FaultyFileSystem joined_;  // nothing planted
  FileSystem& folders_ = GetParam() ? files_ : joined_;
  std::unique_ptr<Folder> d_;
  std::unique_ptr<Folder> e_;
};

INSTANTIATE_TEST_SUITE_P(Ways, FolderContract, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& way) {
                           return way.param ? "TheSystems" : "JoinedPaths";
                         });

TEST_P(FolderContract, CreateNewMakesANewNameOrNothing) {
  Create(*d_, "new", "fresh");
  EXPECT_EQ(testing::ReadFile(Path("d/new")), "fresh");
  std::unique_ptr<File> file;
  EXPECT_TRUE(AlreadyExists(d_->CreateNew("new", &file)));
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(testing::ReadFile(Path("d/new")), "fresh");
  if (Link("nowhere", "d/dangling", false)) {
    EXPECT_TRUE(AlreadyExists(d_->CreateNew("dangling", &file)));
    EXPECT_FALSE(std::filesystem::exists(Path("nowhere")));
  }
#ifndef _WIN32
  // Refused without waiting for a reader: an open that waits would hang.
  ASSERT_EQ(::mkfifo(Path("d/fifo").c_str(), 0600), 0);
  const std::optional<std::string> told =
      testing::RunWithin(std::chrono::seconds(20), "making a new file at a FIFO's name", [this] {
        std::unique_ptr<File> fifo;
        const Error error = d_->CreateNew("fifo", &fifo);
        return std::string(AlreadyExists(error) && fifo == nullptr ? "taken" : "made: " + error.text());
      });
  ASSERT_TRUE(told.has_value()) << "hung";
  EXPECT_EQ(*told, "taken");
  ASSERT_TRUE(d_->CreateNew("private", &file, Permissions{0600}).ok());
  ASSERT_TRUE(file->Close().ok());
  EXPECT_EQ(std::filesystem::status(Path("d/private")).permissions() & std::filesystem::perms(0077),
            std::filesystem::perms::none);
#endif
}

TEST_P(FolderContract, IdentifyAndRemoveByName) {
  Make("d/f", "x");
  FileId id;
  ASSERT_TRUE(d_->IdentifyName("f", &id).ok());
  EXPECT_EQ(id, Id("d/f"));
  if (Link("d/f", "d/link", false)) {
    ASSERT_TRUE(d_->IdentifyName("link", &id).ok());
    EXPECT_EQ(id, Id("d/f"));
  }
  EXPECT_FALSE(d_->IdentifyName("none", &id).ok());
  ASSERT_TRUE(d_->RemoveFile("f").ok());
  EXPECT_FALSE(files_.IsExistingFile(Path("d/f")));
  EXPECT_FALSE(d_->RemoveFile("f").ok());
}

TEST_P(FolderContract, RenameBetweenFoldersReplacesOnlyWhereAsked) {
  Make("e/taken", "old");
  Create(*d_, "new", "fresh");
  EXPECT_TRUE(AlreadyExists(d_->RenameNoReplace("new", *e_, "taken")));
  EXPECT_EQ(testing::ReadFile(Path("e/taken")), "old");
  EXPECT_EQ(testing::ReadFile(Path("d/new")), "fresh");
  ASSERT_TRUE(d_->RenameNoReplace("new", *e_, "moved").ok());
  EXPECT_EQ(testing::ReadFile(Path("e/moved")), "fresh");
  EXPECT_FALSE(files_.IsExistingFile(Path("d/new")));

  ASSERT_TRUE(e_->RenameReplacing("moved", *e_, "taken").ok());
  EXPECT_EQ(testing::ReadFile(Path("e/taken")), "fresh");
  EXPECT_FALSE(files_.IsExistingFile(Path("e/moved")));
  Make("outside", "kept");
  if (Link("outside", "e/link", false)) {
    Create(*d_, "new", "newer");
    ASSERT_TRUE(d_->RenameReplacing("new", *e_, "link").ok());
    EXPECT_FALSE(std::filesystem::is_symlink(Path("e/link")));
    EXPECT_EQ(testing::ReadFile(Path("e/link")), "newer");
    EXPECT_EQ(testing::ReadFile(Path("outside")), "kept");
  }
  Create(*d_, "new", "newest");
  ASSERT_TRUE(files_.MakeFolders(Path("e/folder")).ok());
  EXPECT_FALSE(d_->RenameReplacing("new", *e_, "folder").ok());
  EXPECT_TRUE(files_.IsFolder(Path("e/folder")));
  EXPECT_EQ(testing::ReadFile(Path("d/new")), "newest");
}

#ifndef _WIN32
// POSIX reaches the names from the open folder: files keep going into the
// folder that was opened when its path is given to another.
TEST_P(FolderContract, TheSystemsFolderIsTheOneItOpened) {
  if (!GetParam()) GTEST_SKIP() << "the joined paths lead wherever the path leads";
  std::filesystem::rename(Path("d"), Path("renamed"));
  ASSERT_TRUE(files_.MakeFolders(Path("d")).ok());
  Create(*d_, "new", "fresh");
  EXPECT_EQ(testing::ReadFile(Path("renamed/new")), "fresh");
  EXPECT_FALSE(files_.IsExistingFile(Path("d/new")));
}
#endif

// "" is the current folder, as for JoinPath.
TEST_P(FolderContract, TheEmptyPathIsTheCurrentFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(Path("e"));
  std::unique_ptr<Folder> here;
  std::unique_ptr<File> file;
  Error error = folders_.OpenFolder("", &here);
  if (error.ok()) error = here->CreateNew("made-here", &file);
  if (file) static_cast<void>(file->Close());
  std::filesystem::current_path(before);
  EXPECT_TRUE(error.ok()) << error.text();
  EXPECT_TRUE(files_.IsExistingFile(Path("e/made-here")));
}

// What cannot be reached fails with the words of the call on the joined
// path, whether opening the folder or the first call in it says so.
TEST_P(FolderContract, AMissingFolderFailsAsItsPathsWould) {
  for (const char* missing : {"none", "d/new/below"}) {
    SCOPED_TRACE(missing);
    Make("d/new", "a file, no folder");
    std::unique_ptr<Folder> folder;
    std::unique_ptr<File> file;
    Error error = folders_.OpenFolder(Path(missing), &folder);
    if (error.ok()) error = folder->CreateNew("x", &file);
    const Error by_path = files_.Open(JoinPath(Path(missing), "x"), OpenMode::kCreateNew, &file);
    EXPECT_FALSE(error.ok());
    EXPECT_EQ(error.code(), by_path.code());
    EXPECT_EQ(error.text(), by_path.text());
    ASSERT_TRUE(files_.RemoveFile(Path("d/new")).ok());
  }
}

#ifndef _WIN32
TEST_F(FileSystemContract, NarrowFolderPermissions) {
  const struct {
    std::filesystem::perms before;
    std::uint32_t limit;
    std::filesystem::perms after;
  } rows[] = {
      {std::filesystem::perms(0755), 0700, std::filesystem::perms(0700)},
      {std::filesystem::perms(0750), 0755, std::filesystem::perms(0750)},  // within the limit: left
      {std::filesystem::perms(0777), 0750, std::filesystem::perms(0750)},
      {std::filesystem::perms(02775), 0700, std::filesystem::perms(02700)},  // the group of new files stays
      {std::filesystem::perms(01777), 0700, std::filesystem::perms(01777)},  // shared on purpose, as /tmp
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(files_.MakeFolders(Path("f")).ok());
    std::filesystem::permissions(Path("f"), row.before);
    EXPECT_TRUE(files_.NarrowFolderPermissions(Path("f"), Permissions{row.limit}).ok());
    EXPECT_EQ(std::filesystem::status(Path("f")).permissions(), row.after);
  }
  EXPECT_FALSE(files_.NarrowFolderPermissions(Path("none"), Permissions{0700}).ok());
}
#endif

}  // namespace
}  // namespace velmora::platform
