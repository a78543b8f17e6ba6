// Text the program writes in UTF-8 shows in a console window as the
// characters it means, whatever the console's code page: read back from
// the console's own screen buffer. A program of its own, since it gives
// the process a console and rebinds the standard streams.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "velmora/platform/console.h"

namespace velmora::platform {
namespace {

std::wstring ScreenRow(HANDLE console, SHORT row, DWORD length) {
  std::wstring text(length, L'\0');
  DWORD got = 0;
  ::ReadConsoleOutputCharacterW(console, text.data(), length, COORD{0, row}, &got);
  text.resize(got);
  return text;
}

TEST(Win32Console, ShowsUtf8TextAsItsCharacters) {
  ::FreeConsole();
  ASSERT_TRUE(::AllocConsole());
  const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE);
  ::SetStdHandle(STD_OUTPUT_HANDLE, console);
  ::SetStdHandle(STD_ERROR_HANDLE, console);
  ::SetConsoleOutputCP(1252);  // a code page that has none of these characters
  EXPECT_TRUE(IsTerminal(StandardStream::kOutput));
  EXPECT_TRUE(IsTerminal(StandardStream::kError));

  PrepareConsole();
  std::cout << "受信箱\\表.mbx 한국어 😀" << std::flush;
  std::cerr << "velmora-export: ～①" << std::endl;
  const std::wstring expected_out = L"受信箱\\表.mbx 한국어 \U0001F600";
  EXPECT_EQ(ScreenRow(console, 0, static_cast<DWORD>(expected_out.size())), expected_out);
  const std::wstring expected_tail = L"velmora-export: ～①";
  const std::wstring row = ScreenRow(console, 0, 80);
  EXPECT_NE(row.find(expected_tail), std::wstring::npos);
}

TEST(Win32Console, APipeIsNoTerminal) {
  HANDLE read_end, write_end;
  ASSERT_TRUE(::CreatePipe(&read_end, &write_end, nullptr, 0));
  const HANDLE saved = ::GetStdHandle(STD_ERROR_HANDLE);
  ::SetStdHandle(STD_ERROR_HANDLE, write_end);
  EXPECT_FALSE(IsTerminal(StandardStream::kError));
  ::SetStdHandle(STD_ERROR_HANDLE, saved);
  ::CloseHandle(read_end);
  ::CloseHandle(write_end);
}

}  // namespace
}  // namespace velmora::platform
