// `--batch`: a tree of mailboxes, outputs beside them or under -o, and
// failures that stop nothing.
#include "batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "cli.h"
#include "faulty_file_system.h"
#include "run_within.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::ReadFile;
using testing::WriteFile;

const std::string kMailbox = "Date: 1\r\nx\r\n.\r\n";
const std::string kExported = "From export\r\nDate: 1\r\nx\r\n";

class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "tree/sub/deeper");
    std::filesystem::create_directories(dir_.path() / "tree/empty");
    WriteFile(File("tree/a.mbx"), kMailbox);
    WriteFile(File("tree/sub/B.MBX"), kMailbox);
    WriteFile(File("tree/sub/deeper/c.Mbx"), kMailbox);
    WriteFile(File("tree/sub/notes.txt"), "not a mailbox");
    std::filesystem::create_symlink("/proc/self/mem", File("tree/sub/broken.mbx"));        // reads fail
    std::filesystem::create_symlink(dir_.path() / "tree", dir_.path() / "tree/sub/loop");  // not followed
  }

  std::string File(const std::string& name) const { return dir_.File(name); }

  int Run(std::vector<std::string> args, platform::FileSystem* files = nullptr) {
    args.insert(args.begin(), "velmora-export");
    std::ostringstream out;
    std::ostringstream captured;
    cli::Environment environment;
    environment.file_system = files;
    const int status = cli::Run(args, out, captured, environment);
    err_ = captured.str();
    return status;
  }

  testing::TempDir dir_;
  std::string err_;
};

TEST_F(Batch, ExportsEveryMailboxBesideItAndGoesOnAfterAFailure) {
  EXPECT_EQ(Run({"--batch", File("tree")}), 1);
  EXPECT_EQ(ReadFile(File("tree/a.txt")), kExported);
  EXPECT_EQ(ReadFile(File("tree/sub/B.txt")), kExported);
  EXPECT_EQ(ReadFile(File("tree/sub/deeper/c.txt")), kExported);
  const std::string t = File("tree");
  const std::string counts = "1 message, " + std::to_string(kMailbox.size()) + " bytes read, " +
                             std::to_string(kExported.size()) + " bytes written to ";
  EXPECT_EQ(err_, "velmora-export: [1/4] " + t + "/a.mbx: " + counts + t + "/a.txt\n" + "velmora-export: [2/4] " + t +
                      "/sub/B.MBX: " + counts + t + "/sub/B.txt\n" + "velmora-export: [3/4] " + t +
                      "/sub/broken.mbx: failed: " + t + "/sub/broken.mbx: Input/output error\n" +
                      "velmora-export: [4/4] " + t + "/sub/deeper/c.Mbx: " + counts + t + "/sub/deeper/c.txt\n" +
                      "velmora-export: 3 of 4 mailboxes exported, 1 failed\n");
  EXPECT_EQ(ReadFile(File("tree/a.mbx")), kMailbox);
}

// Each classic export that mail readers would misread says so on a line
// of its own, behind the mailbox's place in the batch.
TEST_F(Batch, WarnsForEachClassicExportMailReadersWouldMisread) {
  WriteFile(File("from.mbx"), "Date: 1\r\n\r\nFrom Tokyo office\r\n.\r\n");
  EXPECT_EQ(Run({"--batch", File("from.mbx"), File("tree/a.mbx")}), 0) << err_;
  const std::string lines[] = {"[1/2] " + File("from.mbx") + ": 1 message, ",
                               "[1/2] " + File("from.mbx") +
                                   ": 1 message holds lines that mail readers may take for a message start (lines "
                                   "beginning \"From \"); --format mboxrd keeps them\n",
                               "[2/2] " + File("tree/a.mbx") + ": 1 message, ", "2 of 2 mailboxes exported\n"};
  std::size_t at = 0;
  for (const std::string& line : lines) {
    EXPECT_EQ(err_.compare(at, 16 + line.size(), "velmora-export: " + line), 0) << err_;
    at = err_.find('\n', at) + 1;
  }
  EXPECT_EQ(at, err_.size());
  EXPECT_EQ(Run({"--batch", "--format", "mboxrd", "-o", File("out"), File("from.mbx")}), 0) << err_;
  EXPECT_EQ(err_.find("mail readers"), std::string::npos) << err_;
}

TEST_F(Batch, OutputFolderKeepsTheFoldersBelowEachPath) {
  std::filesystem::remove(File("tree/sub/broken.mbx"));
  WriteFile(File("single.mbx"), kMailbox);
  EXPECT_EQ(Run({"--batch", "-q", "--format", "mboxrd", "-o", File("out"), File("tree"), File("single.mbx")}), 0)
      << err_;
  EXPECT_EQ(err_, "");
  const std::string mboxrd = "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\nDate: 1\n\nx\n\n";
  EXPECT_EQ(ReadFile(File("out/a.mbox")), mboxrd);
  EXPECT_EQ(ReadFile(File("out/sub/B.mbox")), mboxrd);
  EXPECT_EQ(ReadFile(File("out/sub/deeper/c.mbox")), mboxrd);
  EXPECT_EQ(ReadFile(File("out/single.mbox")), mboxrd);
  EXPECT_FALSE(std::filesystem::exists(File("tree/a.mbox")));
  EXPECT_FALSE(std::filesystem::exists(File("out/empty")));

  EXPECT_EQ(Run({"--batch", "-q", "--format", "eml", "-o", File("eml"), File("tree")}), 0) << err_;
  EXPECT_EQ(ReadFile(File("eml/sub/deeper/c/00001.eml")), "Date: 1\r\n\r\nx\r\n");

  // One Maildir per mailbox, named as the eml folders are.
  EXPECT_EQ(Run({"--batch", "-q", "--format", "maildir", "-o", File("md"), File("tree")}), 0) << err_;
  for (const char* maildir : {"md/a", "md/sub/B", "md/sub/deeper/c"}) {
    SCOPED_TRACE(maildir);
    std::vector<std::string> delivered;
    for (const std::string& name : testing::FolderNames(File(maildir) + "/cur")) {
      delivered.push_back(ReadFile(File(maildir) + "/cur/" + name));
    }
    EXPECT_EQ(delivered, std::vector<std::string>{"Date: 1\n\nx\n"});
    EXPECT_TRUE(std::filesystem::is_empty(File(maildir) + "/tmp"));
  }
}

// The folders made under OUTDIR tell the names and dates of the rescued
// mail as the outputs do: they allow no more than the mailbox.
TEST_F(Batch, FoldersMadeForOutputsAreAsPrivateAsTheMailbox) {
  std::filesystem::remove(File("tree/sub/broken.mbx"));
  for (const char* box : {"tree/a.mbx", "tree/sub/B.MBX", "tree/sub/deeper/c.Mbx"}) {
    std::filesystem::permissions(File(box), std::filesystem::perms(0600));
  }
  const mode_t before = ::umask(022);
  const int status = Run({"--batch", "-q", "-o", File("out/rescued"), File("tree")});
  ::umask(before);
  ASSERT_EQ(status, 0) << err_;
  for (const char* folder : {"out", "out/rescued", "out/rescued/sub", "out/rescued/sub/deeper"}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(std::filesystem::status(File(folder)).permissions(), std::filesystem::perms(0700));
  }
}

// A link planted under OUTDIR where the batch makes a folder is never
// followed: the items below it fail, naming it, and nothing is made or
// written where it leads; the others are exported.
TEST_F(Batch, ALinkUnderTheOutputFolderIsNeverFollowed) {
  std::filesystem::remove(File("tree/sub/broken.mbx"));
  const struct {
    const char* name;
    const char* real;  // a folder made under OUTDIR first ("": none)
    const char* link;  // to the folder elsewhere
    int failed;
    const char* exported;  // an output still written
  } rows[] = {
      {"a folder under OUTDIR", "", "out/sub", 2, "out/a.txt"},
      {"a folder further down", "out/sub", "out/sub/deeper", 1, "out/sub/B.txt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(File("out"));
    std::filesystem::remove_all(File("elsewhere"));
    std::filesystem::create_directories(File("elsewhere"));
    std::filesystem::permissions(File("elsewhere"), std::filesystem::perms(0755));
    std::filesystem::create_directories(File("out"));
    if (*row.real != '\0') std::filesystem::create_directories(File(row.real));
    std::filesystem::create_directory_symlink(File("elsewhere"), File(row.link));
    EXPECT_EQ(Run({"--batch", "-q", "-o", File("out"), File("tree")}), 1);
    EXPECT_NE(err_.find(File(row.link) + ": a symbolic link, which is never followed inside an output\n"),
              std::string::npos)
        << err_;
    EXPECT_NE(err_.find(", " + std::to_string(row.failed) + " failed"), std::string::npos) << err_;
    EXPECT_EQ(ReadFile(File(row.exported)), kExported);
    EXPECT_TRUE(std::filesystem::is_empty(File("elsewhere")));
    EXPECT_EQ(std::filesystem::status(File("elsewhere")).permissions(), std::filesystem::perms(0755));
  }
}

TEST_F(Batch, NoOutputOverwritesAnInputMailbox) {
  // "a.txt" is named as a mailbox too: the output of a.mbx would be it.
  WriteFile(File("tree/a.txt"), kMailbox);
  EXPECT_EQ(Run({"--batch", File("tree/a.mbx"), File("tree/a.txt")}), 1);
  EXPECT_NE(err_.find("[1/2] " + File("tree/a.mbx") + ": failed: " + File("tree/a.txt") +
                      ": the output file is one of the mailboxes being exported\n"),
            std::string::npos)
      << err_;
  EXPECT_NE(err_.find("[2/2] " + File("tree/a.txt") + ": failed: "), std::string::npos) << err_;
  EXPECT_EQ(ReadFile(File("tree/a.txt")), kMailbox);
  EXPECT_EQ(ReadFile(File("tree/a.mbx")), kMailbox);
}

TEST_F(Batch, TwoMailboxesNeverShareAnOutputAndOneMailboxIsExportedOnce) {
  WriteFile(File("tree/a.MBX"), kMailbox + kMailbox);  // derives the same name as a.mbx
  const std::vector<cli::BatchItem> items =
      cli::PlanBatch({File("tree/a.mbx"), File("tree"), File("tree/a.MBX")}, Format::kClassic, File("out"));
  std::vector<std::string> mailboxes;
  for (const cli::BatchItem& item : items) mailboxes.push_back(item.mailbox);
  EXPECT_EQ(mailboxes, (std::vector<std::string>{File("tree/a.mbx"), File("tree/a.MBX"), File("tree/sub/B.MBX"),
                                                 File("tree/sub/broken.mbx"), File("tree/sub/deeper/c.Mbx")}));
  EXPECT_EQ(items[0].output, File("out/a.txt"));
  EXPECT_EQ(items[0].problem, "");
  EXPECT_EQ(items[1].problem, "its output " + File("out/a.txt") + " is that of another mailbox of this batch");
  EXPECT_EQ(items[4].output, File("out/sub/deeper/c.txt"));
}

TEST_F(Batch, MissingPathsAndUnreadableFoldersAreFailures) {
  std::filesystem::remove(File("tree/sub/broken.mbx"));
  EXPECT_EQ(Run({"--batch", File("none.mbx"), File("tree")}), 1);
  EXPECT_NE(err_.find("[1/4] " + File("none.mbx") + ": failed: " + File("none.mbx") + ": No such file or directory"),
            std::string::npos)
      << err_;
  EXPECT_NE(err_.find("3 of 4 mailboxes exported, 1 failed"), std::string::npos) << err_;
}

// A folder that cannot be listed, an output folder that cannot be made and
// an output that cannot be written each fail their item, and the rest of
// the batch goes on.
TEST_F(Batch, FailingFileOperationsFailTheirItemOnly) {
  using testing::FaultyFileSystem;
  using testing::FileOperation;
  std::filesystem::remove(File("tree/sub/broken.mbx"));
  struct Row {
    const char* name;
    testing::PlantedFault fault;
    std::vector<std::string> args;
    std::string failure;   // the line of the failed item, after "velmora-export: "
    const char* exported;  // one output that is still written
  };
  const std::string t = File("tree");
  const std::vector<Row> rows = {
      {"folder listing",
       {FileOperation::kListFolder, "tree/sub"},
       {"--batch", t},
       "[2/2] " + t + "/sub: failed: planted fault",
       "tree/a.txt"},
      {"output folder",
       {FileOperation::kMakeFolders, "out/sub"},
       {"--batch", "-o", File("out"), t},
       "[2/3] " + t + "/sub/B.MBX: failed: " + File("out/sub") + ": planted fault",
       "out/sub/deeper/c.txt"},
      {"output write",
       {FileOperation::kWrite, "B.txt"},
       {"--batch", t},
       "[2/3] " + t + "/sub/B.MBX: failed: " + t + "/sub/B.txt: planted fault",
       "tree/sub/deeper/c.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FaultyFileSystem files(row.fault);
    EXPECT_EQ(Run(row.args, &files), 1);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_NE(err_.find("velmora-export: " + row.failure + "\n"), std::string::npos) << err_;
    EXPECT_NE(err_.find(", 1 failed\n"), std::string::npos) << err_;
    EXPECT_EQ(ReadFile(File(row.exported)), kExported);
    std::filesystem::remove_all(File("out"));
  }
}

// An entry named like a mailbox that is no file to read (a FIFO, a link
// to nothing, a device) is a failure of its own, never skipped in silence;
// a link to a file is exported, a link to a folder is not followed, and
// what is not named like a mailbox is left alone.
TEST(BatchEntries, EveryEntryNamedLikeAMailboxIsExportedOrAFailure) {
  testing::TempDir dir;
  const std::string t = dir.File("tree");
  std::filesystem::create_directories(dir.path() / "tree/folder");
  WriteFile(dir.File("tree/folder/inside.mbx"), kMailbox);
  WriteFile(dir.File("real.mbx"), kMailbox);
  ASSERT_EQ(::mkfifo(dir.File("tree/a-fifo.mbx").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.File("tree/fifo.txt").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.File("nowhere.mbx"), dir.File("tree/b-broken.MBX"));
  std::filesystem::create_symlink(dir.File("tree/a-fifo.mbx"), dir.File("tree/c-to-fifo.Mbx"));
  std::filesystem::create_symlink("/dev/null", dir.File("tree/d-device.mbx"));
  std::filesystem::create_symlink(dir.File("real.mbx"), dir.File("tree/e-to-file.mbx"));
  std::filesystem::create_symlink(dir.File("tree/folder"), dir.File("tree/f-to-folder.mbx"));
  std::filesystem::create_symlink(dir.File("nowhere"), dir.File("tree/g-broken.txt"));

  // Were a FIFO taken for a mailbox, its export would wait for a writer
  // for ever: the batch runs in a child process that has a few seconds.
  const std::optional<std::string> told = testing::RunWithin(std::chrono::seconds(10), "the batch", [&] {
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::Run({"velmora-export", "--batch", t}, out, err);
    return "exit status " + std::to_string(status) + "\n" + err.str();
  });
  const std::string counts = "1 message, " + std::to_string(kMailbox.size()) + " bytes read, " +
                             std::to_string(kExported.size()) + " bytes written to ";
  EXPECT_EQ(told.value_or("hung"),
            "exit status 1\nvelmora-export: [1/6] " + t + "/a-fifo.mbx: failed: not a regular file (a FIFO)\n" +
                "velmora-export: [2/6] " + t +
                "/b-broken.MBX: failed: a broken symbolic link (No such file or directory)\n" +
                "velmora-export: [3/6] " + t + "/c-to-fifo.Mbx: failed: not a regular file (a FIFO)\n" +
                "velmora-export: [4/6] " + t + "/d-device.mbx: failed: not a regular file (a character device)\n" +
                "velmora-export: [5/6] " + t + "/e-to-file.mbx: " + counts + t + "/e-to-file.txt\n" +
                "velmora-export: [6/6] " + t + "/folder/inside.mbx: " + counts + t + "/folder/inside.txt\n" +
                "velmora-export: 2 of 6 mailboxes exported, 4 failed\n");
  EXPECT_EQ(ReadFile(dir.File("tree/e-to-file.txt")), kExported);
  EXPECT_FALSE(std::filesystem::exists(dir.File("tree/f-to-folder.txt")));
}

// Entries that cannot be looked at are failures, one line each, never
// skipped in silence; the other mailboxes are exported all the same.
class Unexamined : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "tree");
    WriteFile(dir_.File("tree/z.mbx"), kMailbox);
  }
  // Runs the real program with its output on err_file, as an ordinary user:
  // root may search any folder, so a run as root switches to nobody.
  int RunAsUser(const std::string& arguments) {
    std::filesystem::copy_file(VELMORA_EXPORT_BINARY, dir_.File("velmora-export"));
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
    const std::string as_user = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const int raw =
        std::system((as_user + dir_.File("velmora-export") + " " + arguments + " 2>" + dir_.File("err")).c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  testing::TempDir dir_;
};

TEST_F(Unexamined, AFolderThatCanBeReadButNotSearched) {
  std::filesystem::create_directories(dir_.path() / "tree/locked");
  WriteFile(dir_.File("tree/locked/inside.mbx"), kMailbox);
  std::filesystem::permissions(dir_.path() / "tree/locked", std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read |
                                                                std::filesystem::perms::others_read);
  std::filesystem::create_directories(dir_.path() / "out");
  std::filesystem::permissions(dir_.path() / "out", std::filesystem::perms::all);
  EXPECT_EQ(RunAsUser("--batch -o " + dir_.File("out") + " " + dir_.File("tree")), 1);
  const std::string t = dir_.File("tree");
  EXPECT_EQ(ReadFile(dir_.File("err")),
            "velmora-export: [1/2] " + t + "/locked/inside.mbx: failed: Permission denied\n" +
                "velmora-export: [2/2] " + t + "/z.mbx: 1 message, 15 bytes read, 25 bytes written to " +
                dir_.File("out") + "/z.txt\n" + "velmora-export: 1 of 2 mailboxes exported, 1 failed\n");
  std::filesystem::permissions(dir_.path() / "tree/locked", std::filesystem::perms::owner_all);
}

// A tree deeper than the system takes in one path: the folders are made
// one below the other, by name relative to the folder above.
TEST_F(Unexamined, AMailboxWhosePathIsLongerThanTheSystemTakes) {
  int folder = ::open(dir_.File("tree").c_str(), O_RDONLY | O_DIRECTORY);
  std::string path = dir_.File("tree");
  std::vector<int> levels;
  const std::string level(200, 'd');
  while (4228 - path.size() - 1 > 250) {  // a name fits in the last folder
    ASSERT_EQ(::mkdirat(folder, level.c_str(), 0755), 0);
    levels.push_back(folder);
    folder = ::openat(folder, level.c_str(), O_RDONLY | O_DIRECTORY);
    path += "/" + level;
  }
  const std::string name = std::string(4228 - path.size() - 1 - 4, 'm') + ".mbx";
  const int box = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(::write(box, kMailbox.data(), kMailbox.size()), static_cast<ssize_t>(kMailbox.size()));
  ::close(box);
  const std::string mailbox = path + "/" + name;
  ASSERT_EQ(mailbox.size(), 4228u);

  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(cli::Run({"velmora-export", "--batch", "-q", dir_.File("tree")}, out, err), 1);
  EXPECT_EQ(err.str(), "velmora-export: [1/2] " + mailbox + ": failed: " + mailbox + ": File name too long\n" +
                           "velmora-export: 1 of 2 mailboxes exported, 1 failed\n");
  EXPECT_EQ(ReadFile(dir_.File("tree/z.txt")), kExported);

  // The temporary folder's removal works by whole paths: taken down here.
  ::unlinkat(folder, name.c_str(), 0);
  for (; !levels.empty(); levels.pop_back()) {
    ::close(folder);
    folder = levels.back();
    ::unlinkat(folder, level.c_str(), AT_REMOVEDIR);
  }
  ::close(folder);
}

}  // namespace
}  // namespace velmora
