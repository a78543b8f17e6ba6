// The real velmora-export.exe, started as a Windows program starts another:
// one command line, split by the C runtime's rules; its output to pipes as
// UTF-8 with the line ends of the Linux edition; its exit codes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_cli.h"
#include "temp_dir.h"
#include "visible_text.h"

namespace velmora {
namespace {

using testing::ReadFile;
using testing::Utf8Path;
using testing::Utf8String;
using testing::WriteFile;

struct Finished {
  DWORD status = 0;
  std::string out;
  std::string err;
};

std::string Drain(HANDLE pipe) {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

// The program beside this test's own folder: build/windows/cli/.
std::filesystem::path Program() {
  wchar_t own[MAX_PATH * 4];
  const DWORD n = ::GetModuleFileNameW(nullptr, own, MAX_PATH * 4);
  return std::filesystem::path(std::wstring(own, n)).parent_path().parent_path() / "cli" / "velmora-export.exe";
}

enum class Output { kPipe, kReaderGone };

// Runs the program with `arguments` as the rest of its command line (UTF-8),
// its standard output a pipe whose reader may be gone. (A child given no
// standard output gets a console from Wine, so that case is not tried.)
Finished Start(const std::string& arguments, Output output = Output::kPipe) {
  Finished finished;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out_read, out_write, err_read, err_write;
  EXPECT_TRUE(::CreatePipe(&out_read, &out_write, &inherit, 0) && ::CreatePipe(&err_read, &err_write, &inherit, 0));
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = out_write;
  if (output == Output::kReaderGone) {
    ::CloseHandle(out_read);
    out_read = nullptr;
  }
  startup.hStdError = err_write;
  std::wstring line = L"\"" + Program().wstring() + L"\" " + Utf8Path(arguments).wstring();
  PROCESS_INFORMATION process = {};
  const bool started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
  EXPECT_TRUE(started) << ::GetLastError();
  ::CloseHandle(out_write);
  ::CloseHandle(err_write);
  if (started) {
    finished.err = Drain(err_read);  // the program writes little: one pipe at a time cannot block
    if (out_read != nullptr) finished.out = Drain(out_read);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &finished.status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  if (out_read != nullptr) ::CloseHandle(out_read);
  ::CloseHandle(err_read);
  return finished;
}

// The tests run twice under Wine: with a Japanese interface language, and
// with an English one (VELMORA_WINE_MESSAGES); the program inherits it.
bool JapaneseInterface() { return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE; }

// The language a line of the program is in, once what is the same in
// every language is taken out (`quoted`, the option names, the dialog's
// sentences): 'j', 'e', or 0 for neither.
char LanguageOf(std::string line, const std::vector<std::string>& quoted) {
  const auto erase = [&line](const std::string& text) {
    for (std::size_t at; !text.empty() && (at = line.find(text)) != std::string::npos;) line.erase(at, text.size());
  };
  for (const std::string& text : quoted) erase(text);
  erase(".mbxファイルがありません．");
  erase("velmora-export");
  for (unsigned char c : line) {
    if (c >= 0xe3 && c <= 0xef) return 'j';  // kana, kanji and full-width forms in UTF-8
  }
  std::size_t letters = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool option = line[i] == '-' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '[' || line[i - 1] == '-');
    if (option) {
      while (i < line.size() && line[i] != ' ' && line[i] != ']') ++i;
      letters = 0;
      continue;
    }
    letters = line[i] >= 'a' && line[i] <= 'z' ? letters + 1 : 0;
    if (letters == 3) return 'e';
  }
  return 0;
}

class WindowsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Utf8Path(dir_.File("受信 箱")));
    WriteFile(box_, testing::kOneMessageMailbox);
  }
  testing::TempDir dir_;
  const std::string box_ = dir_.File("受信 箱/表.mbx");
};

TEST_F(WindowsProgram, ExportsAndReportsInUtf8) {
  const Finished run = Start("\"" + box_ + "\"");
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_EQ(run.out, "");
  // UTF-8 bytes and a plain line feed, as on Linux; the path as the console shows names.
  const std::string output = cli::VisibleText(dir_.File("受信 箱/表.txt"));
  EXPECT_EQ(run.err, JapaneseInterface()
                         ? "velmora-export: 1通のメッセージ，16バイト読み込み，" + output + " に25バイト書き込み\n"
                         : "velmora-export: 1 message, 16 bytes read, 25 bytes written to " + output + "\n");
  EXPECT_EQ(ReadFile(dir_.File("受信 箱/表.txt")), testing::kOneMessageExported);
}

TEST_F(WindowsProgram, ListsToAPipeInUtf8) {
  WriteFile(box_, "Date: 1\r\nSubject: =?ISO-2022-JP?B?GyRCST0bKEI=?=\r\n\r\nx\r\n.\r\n");
  const Finished run = Start("--list \"" + box_ + "\"");
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_NE(run.out.find("\t表\t-\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\r'), std::string::npos) << run.out;
}

// A listing that did not arrive is a failure, told on standard error.
TEST_F(WindowsProgram, OutputThatDidNotArriveIsAFailure) {
  const Finished gone = Start("--list \"" + box_ + "\"", Output::kReaderGone);
  EXPECT_EQ(gone.status, 1u);
  EXPECT_EQ(gone.err.rfind(JapaneseInterface() ? "velmora-export: 標準出力: " : "velmora-export: standard output: ", 0),
            0u)
      << gone.err;
  const Finished exported = Start("-q \"" + box_ + "\"", Output::kReaderGone);  // an export writes nothing there
  EXPECT_EQ(exported.status, 0u) << exported.err;
}

// Every line in the user's interface language, the system's words for an
// error too; --help names the keys that stop it, not signals.
TEST_F(WindowsProgram, SpeaksTheUsersInterfaceLanguage) {
  const char expected = JapaneseInterface() ? 'j' : 'e';
  const std::string missing = dir_.File("none.mbx");
  const std::string output = dir_.File("out.txt");
  const std::string commands[] = {
      "--help",
      "--frobnicate",
      "\"" + missing + "\"",
      "\"" + box_ + "\" nul.txt",
      "\"" + box_ + "\" \"" + output + "\"",
      "--list \"" + box_ + "\"",
      "--batch \"" + dir_.File("受信 箱") + "\"",
      "-- \"" + box_ + "\" -",
  };
  // The paths as the program shows them, the longest first.
  const std::vector<std::string> quoted = {cli::VisibleText(box_), cli::VisibleText(dir_.File("受信 箱/表.txt")),
                                           cli::VisibleText(dir_.File("受信 箱")), cli::VisibleText(missing),
                                           cli::VisibleText(output)};
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const Finished run = Start(command);
    std::string said = command.rfind("--list", 0) == 0 ? run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1)
                                                       : run.out + run.err;
    ASSERT_FALSE(said.empty());
    for (std::size_t start = 0, end; start < said.size(); start = end + 1) {
      end = said.find('\n', start);
      if (end == std::string::npos) end = said.size();
      const std::string line = said.substr(start, end - start);
      const char language = LanguageOf(line, quoted);
      EXPECT_TRUE(language == expected || language == 0) << line;
    }
    if (command == "--help") {
      EXPECT_NE(run.out.find("Ctrl+C"), std::string::npos) << run.out;
      EXPECT_EQ(run.out.find("SIGINT"), std::string::npos) << run.out;
    }
  }
}

TEST_F(WindowsProgram, ExitCodes) {
  EXPECT_EQ(Start("--no-such-option").status, 2u);
  EXPECT_EQ(Start("\"" + dir_.File("none.mbx") + "\"").status, 1u);
  EXPECT_EQ(Start("--version").status, 0u);
}

// "\\" before the closing quote is one backslash and the quote closes the
// argument, as for every Windows program (the dialog's own rules would take
// the quote for a literal one).
TEST_F(WindowsProgram, SplitsItsCommandLineAsTheCRuntimeDoes) {
  const std::string folder = dir_.File("out folder") + "\\";
  const Finished run = Start("--batch -o \"" + dir_.File("out folder") + "\\\\\" \"" + box_ + "\"");
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_EQ(ReadFile(folder + "表.txt"), testing::kOneMessageExported);
}

}  // namespace
}  // namespace velmora
