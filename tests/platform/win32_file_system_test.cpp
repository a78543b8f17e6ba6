// The Windows file system where it differs from POSIX: names the ANSI code
// page cannot hold, offsets past 4 GiB, a mailbox another program holds
// open, one file under many spellings, the system's own error texts. Run
// under Wine with code page 932, as on a Japanese desktop.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "sparse_file_win32.h"
#include "temp_dir.h"
#include "velmora/platform/file_system.h"
#include "velmora/platform/paths.h"

namespace velmora::platform {
namespace {

std::wstring Wide(const std::string& utf8) { return testing::Utf8Path(utf8).wstring(); }

bool Linked(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Wine's own call for the host's name of a Windows path; null elsewhere.
using UnixFileName = char*(CDECL*)(LPCWSTR);
UnixFileName WineUnixFileName() {
  return reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
}

// A link to the folder target at link: the system's symbolic link where
// the account may make one, else under Wine (whose symbolic links are not
// made) the host's, by its ln, waited for up to 30 s. False when neither
// was made.
bool PlantFolderLink(const std::string& target, const std::string& link) {
  std::error_code error;
  std::filesystem::create_directory_symlink(testing::Utf8Path(target), testing::Utf8Path(link), error);
  if (Linked(link)) return true;
  const UnixFileName unix_name = WineUnixFileName();
  if (unix_name == nullptr) return false;
  // The link's folder by Wine's name, its own name as given: Wine would
  // give a name that is not there yet in small letters.
  char* unix_target = unix_name(Wide(target).c_str());
  char* unix_folder = unix_name(Wide(ParentFolder(link)).c_str());
  std::wstring command =
      L"Z:\\bin\\ln -s \"" + Wide(unix_target) + L"\" \"" + Wide(unix_folder) + L"/" + Wide(BaseName(link)) + L"\"";
  ::HeapFree(::GetProcessHeap(), 0, unix_target);
  ::HeapFree(::GetProcessHeap(), 0, unix_folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // Wine's handle is not that of the host's program, which may end later.
  for (int tries = 0; tries < 300 && !Linked(link); ++tries) ::Sleep(100);
  return Linked(link);
}

class Win32FileSystem : public ::testing::Test {
 protected:
  std::string Path(const std::string& relative) const { return dir_.File(relative); }

  void Make(const std::string& path, const std::string& text) {
    std::unique_ptr<File> file;
    ASSERT_TRUE(files_.Open(path, OpenMode::kWriteCreate, &file).ok()) << path;
    ASSERT_TRUE(file->WriteAll(text.data(), text.size()).ok());
    ASSERT_TRUE(file->Close().ok());
  }

  std::string Read(const std::string& path, std::uint64_t offset, std::size_t n) {
    std::unique_ptr<File> file;
    EXPECT_TRUE(files_.Open(path, OpenMode::kRead, &file).ok()) << path;
    if (!file) return "";
    std::string bytes(n, '\0');
    const ReadResult read = file->ReadAt(offset, bytes.data(), n);
    EXPECT_TRUE(read.error.ok()) << read.error.text();
    bytes.resize(read.bytes);
    return bytes;
  }

  testing::TempDir dir_;
  FileSystem& files_ = SystemFileSystem();
};

// Wine takes the code page from LANG, and falls back to 1252 when the
// locale is not installed.
TEST_F(Win32FileSystem, RunsWithTheJapaneseCodePage) {
  EXPECT_EQ(::GetACP(), 932u) << "the ja_JP.UTF-8 locale is missing: run scripts/install-deps.sh";
}

TEST_F(Win32FileSystem, NamesInAndOutsideCodePage932) {
  const char* kNames[] = {
      "表.mbx",          // 95 5C in code page 932: a "\" as second byte
      "ソ十表能予.mbx",  // more of them
      "受信箱.mbx",
      "한국어.mbx",  // Hangul: not in code page 932
      "Ünïcödé ẞ.mbx",
      "😀 smile.mbx",  // outside the BMP: a surrogate pair
  };
  ASSERT_TRUE(files_.MakeFolders(Path("表/ソ")).ok());
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    const std::string path = JoinPath(Path("表/ソ"), name);
    Make(path, name);
    EXPECT_TRUE(files_.IsExistingFile(path));
    EXPECT_FALSE(files_.IsFolder(path));
    EXPECT_EQ(Read(path, 0, 100), name);
    EXPECT_EQ(BaseName(path), name);
    EXPECT_EQ(ParentFolder(path), Path("表/ソ"));
    FileId id;
    EXPECT_TRUE(files_.IdentifyPath(path, &id).ok());
  }
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(files_.ListFolder(Path("表/ソ"), &entries).ok());
  ASSERT_EQ(entries.size(), std::size(kNames));
  for (const FolderEntry& entry : entries) {
    EXPECT_EQ(entry.kind, FolderEntry::Kind::kFile) << entry.name;
    EXPECT_TRUE(files_.IsExistingFile(JoinPath(Path("表/ソ"), entry.name))) << entry.name;
  }
  EXPECT_FALSE(files_.IsExistingFile("\xff.mbx"));  // not UTF-8: no such name
}

TEST_F(Win32FileSystem, ReadsAndSizesPastFourGiB) {
  const std::string path = Path("big.mbx");
  const std::uint64_t beyond = (std::uint64_t{1} << 32) + 3 * 512;
  ASSERT_TRUE(testing::MakeSparseFile(path, beyond, "Date: far\r\n"));
  std::unique_ptr<File> file;
  ASSERT_TRUE(files_.Open(path, OpenMode::kRead, &file).ok());
  std::uint64_t size = 0;
  ASSERT_TRUE(file->Size(&size).ok());
  EXPECT_EQ(size, beyond + 11);
  EXPECT_EQ(Read(path, beyond, 64), "Date: far\r\n");
  EXPECT_EQ(Read(path, beyond - 2, 4), std::string("\0\0Da", 4));
  EXPECT_EQ(Read(path, beyond - (std::uint64_t{1} << 32), 4), std::string(4, '\0'));  // not wrapped at 32 bits
}

TEST_F(Win32FileSystem, ReadsAMailboxAnotherProgramHoldsOpenAndRenames) {
  const std::string path = Path("box.mbx");
  Make(path, "Date: 1\r\n");
  // The mail client: reading and writing, letting others do the same.
  const HANDLE client =
      ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  std::unique_ptr<File> file;
  const Error opened = files_.Open(path, OpenMode::kRead, &file);
  EXPECT_TRUE(opened.ok()) << opened.text();
  // While it is being read, the client may still rename its mailbox.
  EXPECT_TRUE(::MoveFileW(Wide(path).c_str(), Wide(Path("renamed.mbx")).c_str()));
  if (file) {
    char bytes[9];
    EXPECT_EQ(file->ReadAt(0, bytes, sizeof bytes).bytes, sizeof bytes);
  }
  ::CloseHandle(client);
}

TEST_F(Win32FileSystem, OneFileUnderEverySpelling) {
  const std::string path = Path("Mail Box.mbx");
  Make(path, "x");
  Make(Path("other.mbx"), "x");
  ASSERT_TRUE(::CreateHardLinkW(Wide(Path("hard.mbx")).c_str(), Wide(path).c_str(), nullptr));
  wchar_t short_name[MAX_PATH];
  const DWORD short_length = ::GetShortPathNameW(Wide(path).c_str(), short_name, MAX_PATH);
  std::vector<std::string> spellings = {
      Path("hard.mbx"),
      Path("MAIL BOX.MBX"),              // the case the file system ignores
      Path("sub/../Mail Box.mbx"),       // a folder that is not there, undone by ".."
      "\\\\?\\" + Path("Mail Box.mbx"),  // the long-path form
  };
  for (char& c : spellings[1]) c = c == '\\' ? '/' : c;  // either separator
  if (short_length > 0 && short_length < MAX_PATH) {
    std::string utf8(short_length * 3, '\0');
    utf8.resize(
        static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, short_name, static_cast<int>(short_length),
                                                       utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
    spellings.push_back(utf8);  // the 8.3 name
  }
  // Drive-relative: "C:name" is relative to the current folder on drive C.
  wchar_t saved[MAX_PATH * 4];
  const DWORD saved_length = ::GetCurrentDirectoryW(MAX_PATH * 4, saved);
  ASSERT_TRUE(::SetCurrentDirectoryW(Wide(Path("")).c_str()));
  if (path.size() > 2 && path[1] == ':') spellings.push_back(path.substr(0, 2) + "Mail Box.mbx");
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    EXPECT_TRUE(NameTheSameFile(files_, path, spelling));
  }
  if (saved_length > 0) ::SetCurrentDirectoryW(saved);
  EXPECT_FALSE(NameTheSameFile(files_, path, Path("other.mbx")));
  FileId id;
  ASSERT_TRUE(files_.IdentifyPath(path, &id).ok());
  EXPECT_NE(id.file, (std::array<std::uint64_t, 2>{0, 0}));
}

TEST_F(Win32FileSystem, NamesComparedAsTheFileSystemDoes) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } kRows[] = {
      {"out\\Box.txt", "out\\box.txt", true},
      {"out/box.txt", "OUT\\BOX.TXT", true},
      {"ＡＢ.txt", "ａｂ.txt", true},
      {"Ärger.txt", "ärger.txt", true},
      {"out\\box.txt", "out\\box2.txt", false},
      {"表.txt", "衣.txt", false},
      {"a.txt", "a.txt ", false},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(std::string(row.a) + " | " + row.b);
    EXPECT_EQ(NameKey(row.a) == NameKey(row.b), row.same);
  }
}

TEST_F(Win32FileSystem, ErrorsKeepTheSystemsCodeAndWords) {
  std::unique_ptr<File> file;
  const Error missing = files_.Open(Path("none.mbx"), OpenMode::kRead, &file);
  EXPECT_EQ(missing.code(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(missing.text().empty());
  EXPECT_EQ(missing.text().find('\n'), std::string::npos);
  EXPECT_EQ(missing.text(), ErrorText(ERROR_FILE_NOT_FOUND));
  const Error no_folder = files_.Open(Path("none/x.txt"), OpenMode::kWriteCreate, &file);
  EXPECT_EQ(no_folder.code(), ERROR_PATH_NOT_FOUND);
  EXPECT_NE(no_folder.text(), missing.text());
  EXPECT_EQ(ErrorText(0x7FFFFFF0), "Unknown error 2147483632");
}

TEST_F(Win32FileSystem, SetsTheModificationTime) {
  const std::string path = Path("00001.eml");
  std::unique_ptr<File> file;
  ASSERT_TRUE(files_.Open(path, OpenMode::kWriteCreate, &file).ok());
  ASSERT_TRUE(file->SetModificationTime(1709597700).ok());
  ASSERT_TRUE(file->Close().ok());
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data));
  const std::uint64_t ticks =
      (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  EXPECT_EQ(ticks / 10000000 - 11644473600, 1709597700u);
}

TEST_F(Win32FileSystem, PathsLongerThanTheClassicLimit) {
  std::string folder = Path("");
  while (folder.size() < 400) folder = JoinPath(folder, "a folder with a long name 長い名前のフォルダー");
  ASSERT_TRUE(files_.MakeFolders(folder).ok());
  const std::string path = JoinPath(folder, "表.mbx");
  Make(path, "Date: 1\r\n");
  EXPECT_TRUE(files_.IsExistingFile(path));
  EXPECT_TRUE(files_.IsFolder(folder));
  EXPECT_EQ(Read(path, 0, 100), "Date: 1\r\n");
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(files_.ListFolder(folder, &entries).ok());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "表.mbx");
  EXPECT_TRUE(files_.RemoveFile(path).ok());
  EXPECT_FALSE(files_.IsExistingFile(path));
}

// A link at a folder's name inside an output (a junction, a symbolic
// link, or under Wine the host's link, which Wine opens as what it leads
// to) is refused by what the handle opened on that name says, also where
// the link's name differs from the one asked for in case only, and nothing
// is made where it leads.
TEST_F(Win32FileSystem, ALinkInAnOutputIsRefusedByTheHandleOnIt) {
  int row = 0;
  for (const char* planted : {"sub", "Sub"}) {
    SCOPED_TRACE(planted);
    const std::string folder = Path("out" + std::to_string(++row));
    ASSERT_TRUE(files_.MakeFolders(folder).ok());
    ASSERT_TRUE(files_.MakeFolders(Path("elsewhere")).ok());
    if (!PlantFolderLink(Path("elsewhere"), JoinPath(folder, planted))) {
      ASSERT_EQ(WineUnixFileName(), nullptr) << "no link planted under Wine";
      GTEST_SKIP() << "this account may make no symbolic link";
    }
    std::unique_ptr<Folder> out;
    ASSERT_TRUE(files_.OpenFolder(folder, &out).ok());
    std::unique_ptr<Folder> sub;
    EXPECT_EQ(out->MakeSubfolder("sub", {}).text(), LinkRefused().text());
    EXPECT_EQ(out->OpenSubfolder("sub", &sub).text(), LinkRefused().text());
    EXPECT_EQ(sub, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(testing::Utf8Path(Path("elsewhere"))));
  }
}

}  // namespace
}  // namespace velmora::platform
