// The Win32 export dialog, driven in its own process: the controls found by
// their names, the boxes and file dialogs answered through their hooks, the
// keys sent through the dialog navigation as the event loop sends them.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "application.h"
#include "file_dialog.h"
#include "form_design.h"
#include "glyphs.h"
#include "hooked_test.h"
#include "message_box.h"
#include "off_grid_mailbox.h"
#include "taskbar_progress.h"
#include "temp_dir.h"
#include "velmora/platform/file_system.h"
#include "velmora/platform/wide_text.h"
#include "window_text.h"

namespace velmora::ui::win32 {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::Utf8Path;
using testing::Utf8String;
using testing::WriteFile;

const std::string kMailbox = "Date: 1\r\n..x\r\n.\r\n";
constexpr char kMissing[] = ".mbxファイルがありません．";
constexpr char kEmpty[] = "出力ファイルを指定してください．";
constexpr char kSame[] = "出力ファイルと入力ファイルは別の名前を指定してください．";
constexpr char kMailboxAsOutput[] = ".mbxファイルは出力ファイルに指定できません．";

class DialogTest : public HookedTest {
 protected:
  // Lets go of `files` over the middle of the control `at`, as Explorer
  // does: WM_DROPFILES with the names and the point in the client area.
  static void Drop(const TfrmMain& form, const char* at, const std::vector<std::string>& files) {
    RECT box;
    GetWindowRect(form.ControlByName(at), &box);
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&box), 2);
    std::wstring names;
    for (const std::string& file : files) names += platform::win32::ToWideOrAnsi(file) + L'\0';
    names += L'\0';
    HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    ASSERT_NE(drop, nullptr);
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    *header = {sizeof(DROPFILES), {(box.left + box.right) / 2, (box.top + box.bottom) / 2}, FALSE, TRUE};
    std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(header + 1));
    GlobalUnlock(drop);
    SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);  // the window frees it
    Pump(form);
  }
  // Every pending message, through the dialog's navigation first.
  static void Pump(const TfrmMain& form) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message != WM_QUIT) DispatchDialogMessage(form.Handle(), message);
    }
  }
  static void Key(const TfrmMain& form, HWND target, UINT key) {
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    Pump(form);
  }
  static void Char(const TfrmMain& form, HWND target, wchar_t letter, bool alt) {
    PostMessageW(target, alt ? WM_SYSCHAR : WM_CHAR, letter, alt ? 0x20000001 : 1);
    Pump(form);
  }
  static std::string Text(const TfrmMain& form, const char* name) { return WindowText(form.ControlByName(name)); }
  static void SetField(const TfrmMain& form, const char* name, const std::string& text) {
    SetText(form.ControlByName(name), text);
  }
  static void Click(const TfrmMain& form, const char* name) {
    SendMessageW(form.ControlByName(name), BM_CLICK, 0, 0);
    Pump(form);
  }
  static bool Enabled(const TfrmMain& form, const char* name) { return IsWindowEnabled(form.ControlByName(name)); }
  // Handles the window's messages as they come until `done` holds, or
  // fails after ten seconds; the export reports from a thread of its own.
  template <typename Done>
  static void PumpUntil(const TfrmMain& form, Done done) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!done()) {
      ASSERT_LT(GetTickCount64(), deadline) << "gave up waiting";
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      Pump(form);
    }
  }
  // The export runs on its own thread: the window closes after its result.
  static void PumpUntilClosed(const TfrmMain& form) {
    PumpUntil(form, [&form] { return form.Handle() == nullptr; });
  }
};

TEST_F(DialogTest, PrefillFromTheArguments) {
  struct Row {
    std::vector<std::string> arguments;
    const char* source;
    const char* destination;
  };
  const Row rows[] = {
      {{}, "", ""},
      {{"box.mbx"}, "box.mbx", "box.txt"},
      {{"inbox"}, "inbox", "inbox.txt"},
      {{"C:\\mail.d\\inbox"}, "C:\\mail.d\\inbox", "C:\\mail.d\\inbox.txt"},
      {{"受信.表"}, "受信.表", "受信.txt"},  // 表 ends in 0x5C in code page 932
      {{"C:\\表\\box"}, "C:\\表\\box", "C:\\表\\box.txt"},
      {{"Ελληνικά.mbx"}, "Ελληνικά.mbx", "Ελληνικά.txt"},  // outside code page 932
      {{""}, "", ".txt"},
      {{"none.mbx", "out.mbox"}, "none.mbx", "out.mbox"},
      {{"a", "b", "c"}, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments.empty() ? "(none)" : row.arguments[0]);
    TfrmMain form(row.arguments);
    EXPECT_EQ(Text(form, "edtSrcFile"), row.source);
    EXPECT_EQ(Text(form, "edtDstFile"), row.destination);
  }
}

// Each label shows its text whole in the font the window got: as wide and
// tall as the text measures in it, inside the window, which grows only
// where a text would come nearer its edge than the labels are to the other
// one, the fields stretching and the buttons moving with that edge; where
// a text fits, its label is as designed. With the form's face (here
// through the prefix's font substitutes), at 96 pixels per inch and scaled
// as a whole at 144, the window and every other control are where the form
// puts them; with a face the system lacks, the system's own UI font stands
// in and the window grows.
TEST_F(DialogTest, LayoutForTheFontItGot) {
  struct Row {
    int dpi;
    const char* face;
  };
  for (const Row row : {Row{96, form::kFontFace}, Row{144, form::kFontFace}, Row{96, "No Such Face"}}) {
    SCOPED_TRACE(std::to_string(row.dpi) + " dpi, " + row.face);
    TfrmMain form({}, row.dpi, row.face);
    const auto scale = [&row](int pixels) { return MulDiv(pixels, row.dpi, 96); };
    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.bottom, scale(form::kClientHeight));
    const int wider = client.right - scale(form::kClientWidth);
    EXPECT_GE(wider, 0);
    bool every_text_fits = true;
    int widest = 0;
    std::string face_got;
    for (const form::Control& design : form::kControls) {
      SCOPED_TRACE(design.name);
      HWND control = form.ControlByName(design.name);
      ASSERT_NE(control, nullptr);
      RECT box;
      GetWindowRect(control, &box);
      MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&box), 2);
      const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
      LOGFONTW face{};
      GetObjectW(font, sizeof face, &face);
      EXPECT_EQ(face.lfHeight, -scale(form::kFontPixels));
      face_got = platform::win32::ToUtf8(face.lfFaceName);
      if (row.face == std::string_view(form::kFontFace)) {
        EXPECT_EQ(platform::win32::ToUtf8(face.lfFaceName), form::kFontFace);
      }
      EXPECT_EQ(box.top, scale(design.top));
      if (design.kind == form::Kind::kLabel) {
        // The text as the control draws it, in the control's font.
        HDC dc = GetDC(control);
        HGDIOBJ old = SelectObject(dc, font);
        RECT text{0, 0, 0, 0};
        DrawTextW(dc, platform::win32::ToWideOrAnsi(design.text).c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        EXPECT_EQ(box.left, scale(design.left));
        EXPECT_EQ(box.right - box.left, std::max(scale(design.width), static_cast<int>(text.right)));
        EXPECT_EQ(box.bottom - box.top, std::max(scale(design.height), static_cast<int>(text.bottom)));
        EXPECT_LE(box.right + scale(8), client.right);  // never cut by the window's edge
        every_text_fits = every_text_fits && text.right <= scale(design.width) && text.bottom <= scale(design.height);
        widest = std::max(widest, static_cast<int>(box.right) + scale(8));
        continue;
      }
      const bool moves = design.kind == form::Kind::kButton;
      EXPECT_EQ(box.left, scale(design.left) + (moves ? wider : 0));
      EXPECT_EQ(box.right - box.left, scale(design.width) + (moves ? 0 : wider));
      EXPECT_EQ(box.bottom - box.top, scale(design.height));
    }
    EXPECT_EQ(client.right, std::max(scale(form::kClientWidth), widest));
    // The substitute draws Label1 a few pixels wider than the form's face,
    // still well inside the window; the fallback, with kana of full width,
    // needs a wider window.
    if (row.face == std::string_view(form::kFontFace)) {
      EXPECT_EQ(wider, 0);
    } else {
      EXPECT_GT(wider, 0);
    }
    std::printf("%d dpi, %s: %s, client %ld x %ld, every text fits its designed size: %s\n", row.dpi, row.face,
                face_got.c_str(), client.right, client.bottom, every_text_fits ? "yes" : "no");
  }
}

TEST_F(DialogTest, WindowFrameTextsAndFocus) {
  TfrmMain form({});
  form.Show();
  Pump(form);
  EXPECT_EQ(WindowText(form.Handle()), "Export from Velmora");
  const LONG_PTR style = GetWindowLongPtrW(form.Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  for (const form::Control& design : form::kControls) {
    SCOPED_TRACE(design.name);
    EXPECT_EQ(Text(form, design.name), design.kind == form::Kind::kEdit ? "" : design.text);
  }
  EXPECT_EQ(GetFocus(), form.ControlByName("edtSrcFile"));
  EXPECT_EQ(LOWORD(SendMessageW(form.Handle(), DM_GETDEFID, 0, 0)), IDOK);
  EXPECT_EQ(form.ControlByName("btnExec"), GetDlgItem(form.Handle(), IDOK));
  EXPECT_EQ(form.ControlByName("btnCancel"), GetDlgItem(form.Handle(), IDCANCEL));
  EXPECT_NE(SendMessageW(form.Handle(), WM_GETICON, ICON_BIG, 0), 0);
  // The button face behind everything, and the window in the screen's middle.
  HDC dc = GetDC(form.Handle());
  const auto background = reinterpret_cast<HBRUSH>(SendMessageW(
      form.Handle(), WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(form.Handle())));
  ReleaseDC(form.Handle(), dc);
  EXPECT_EQ(background, GetSysColorBrush(COLOR_BTNFACE));
  RECT window, work;
  GetWindowRect(form.Handle(), &window);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 1);
  EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 1);
}

// The glyphs come as one image per button state: the coloured one, but a
// grey one for the disabled button.
TEST_F(DialogTest, GlyphsGreyWhenDisabled) {
  TfrmMain form({});
  for (const char* name : {"btnExec", "btnCancel"}) {
    SCOPED_TRACE(name);
    BUTTON_IMAGELIST images{};
    ASSERT_TRUE(SendMessageW(form.ControlByName(name), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images)));
    ASSERT_NE(images.himl, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images.himl), 6);
    int width = 0, height = 0;
    ImageList_GetIconSize(images.himl, &width, &height);
    EXPECT_EQ(width, form::kGlyphPixels);
    EXPECT_EQ(height, form::kGlyphPixels);
  }
  // The disabled state's image is the grey form.
  BUTTON_IMAGELIST images{};
  SendMessageW(form.ControlByName("btnExec"), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
  IMAGEINFO normal{}, disabled{};
  ASSERT_TRUE(ImageList_GetImageInfo(images.himl, 0, &normal));
  ASSERT_TRUE(ImageList_GetImageInfo(images.himl, 3, &disabled));
  const auto pixels_of = [](const IMAGEINFO& info) {
    BITMAP bitmap{};
    GetObjectW(info.hbmImage, sizeof bitmap, &bitmap);
    BITMAPINFO header{};
    header.bmiHeader = {sizeof header.bmiHeader, bitmap.bmWidth, -bitmap.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> all(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmImage, 0, bitmap.bmHeight, all.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    std::vector<std::uint32_t> image;
    for (int y = info.rcImage.top; y < info.rcImage.bottom; ++y) {
      for (int x = info.rcImage.left; x < info.rcImage.right; ++x) image.push_back(all[y * bitmap.bmWidth + x]);
    }
    return image;
  };
  EXPECT_EQ(pixels_of(normal), GlyphPixels(Glyph::kOk, form::kGlyphPixels, false));
  EXPECT_EQ(pixels_of(disabled), GlyphPixels(Glyph::kOk, form::kGlyphPixels, true));
}

TEST_F(DialogTest, RefusalsLeaveTheDialogAsItWas) {
  struct Row {
    const char* name;
    const char* source;
    const char* destination;
    const char* message;
  };
  const Row rows[] = {
      {"both empty", "", "", kMissing},
      {"missing source", "@\\none.mbx", "@\\o.txt", kMissing},
      {"folder as source", "@", "@\\o.txt", kMissing},
      {"empty destination", "@\\box.mbx", "", kEmpty},
      {"same text", "@\\box.mbx", "@\\box.mbx", kSame},
      {"same file, other case", "@\\box.mbx", "@\\BOX.MBX", kSame},
      {"same file, other spelling", "@\\box.mbx", "@\\.\\box.mbx", kSame},
      // Two mailboxes dropped on the program: the second is no output.
      {"another mailbox as output", "@\\受信箱.mbx", "@\\box.mbx", kMailboxAsOutput},
      {"another mailbox, other case", "@\\box.mbx", "@\\受信箱.MBX", kMailboxAsOutput},
      {"another mailbox, the end the system drops", "@\\box.mbx", "@\\受信箱.mbx. ", kMailboxAsOutput},
  };
  TempDir dir;
  WriteFile(dir.File("box.mbx"), kMailbox);
  WriteFile(dir.File("受信箱.mbx"), kMailbox);
  const std::string root = Utf8String(dir.path());
  const auto expand = [&root](std::string text) {
    if (const std::size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, root);
    return text;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    shown_.clear();
    TfrmMain form({});
    form.Show();
    SetField(form, "edtSrcFile", expand(row.source));
    SetField(form, "edtDstFile", expand(row.destination));
    Click(form, "btnExec");
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, row.message);
    EXPECT_EQ(shown_[0].caption, "エラー");
    EXPECT_EQ(shown_[0].style & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONERROR | MB_OK));
    EXPECT_EQ(shown_[0].owner, form.Handle());  // modal to the dialog
    EXPECT_NE(form.Handle(), nullptr);
    EXPECT_TRUE(Enabled(form, "btnExec"));
    EXPECT_TRUE(Enabled(form, "btnCancel"));
    EXPECT_EQ(Text(form, "edtSrcFile"), expand(row.source));
    EXPECT_EQ(ReadFile(dir.File("box.mbx")), kMailbox);
    EXPECT_EQ(ReadFile(dir.File("受信箱.mbx")), kMailbox);
  }
}

TEST_F(DialogTest, ExportThenClose) {
  for (const bool succeeds : {true, false}) {
    SCOPED_TRACE(succeeds);
    shown_.clear();
    TempDir dir;
    WriteFile(dir.File("box.mbx"), kMailbox);
    const std::string out = dir.File("box.txt");
    // The failure: another export is writing the output.
    std::unique_ptr<platform::File> held;
    if (!succeeds) {
      ASSERT_TRUE(platform::SystemFileSystem().Open(out, platform::OpenMode::kWriteCreate, &held).ok());
      ASSERT_TRUE(held->LockForWriting().ok());
    }
    TfrmMain form({dir.File("box.mbx"), out});
    form.Show();
    bool buttons_disabled = false;
    SetMessageBoxHook([&](const BoxShown& box) {
      buttons_disabled = !Enabled(form, "btnExec") && !Enabled(form, "btnCancel");
      shown_.push_back(box);
      return DefaultAnswer(box);
    });
    Click(form, "btnExec");
    PumpUntilClosed(form);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(buttons_disabled);
    EXPECT_EQ(shown_[0].caption, succeeds ? "情報" : "エラー");
    EXPECT_EQ(shown_[0].style & MB_ICONMASK, static_cast<UINT>(succeeds ? MB_ICONINFORMATION : MB_ICONERROR));
    // The sentence first, what was done or why it failed under it.
    if (succeeds) {
      EXPECT_EQ(shown_[0].text, "エクスポートに成功しました．\n1通のメッセージを " + out + " に書き込みました．");
    } else {
      EXPECT_EQ(shown_[0].text.rfind("エクスポートに失敗しました．\n" + out + ": ", 0), 0u) << shown_[0].text;
    }
    EXPECT_EQ(form.Handle(), nullptr);
    if (succeeds) {
      EXPECT_EQ(ReadFile(out), "From export\r\nDate: 1\r\n.x\r\n");
    }
  }
}

// An output the export could only fail at (a device name, a stream of the
// mailbox, a folder) is refused before the export, as the names are: the
// window and both names stay, and the mailbox is as it was.
TEST_F(DialogTest, AnOutputThatIsNoFileOnADiskIsRefusedBeforeTheExport) {
  TempDir dir;
  WriteFile(dir.File("box.mbx"), kMailbox);
  std::filesystem::create_directory(Utf8Path(dir.File("folder")));
  const struct {
    std::string output;
    const char* text;
  } rows[] = {
      {dir.File("nul.txt"), "出力ファイルにデバイスは指定できません．"},
      {"CON", "出力ファイルにデバイスは指定できません．"},
      {dir.File("box.mbx") + ":stream", "出力ファイルにファイルのストリーム（“:” のある名前）は指定できません．"},
      {dir.File("folder"), "出力ファイルに既存のフォルダーは指定できません．"},
      {dir.File("none\\box.txt"), "出力ファイルのフォルダーがありません．"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.output);
    shown_.clear();
    TfrmMain form({dir.File("box.mbx"), row.output});
    form.Show();
    Click(form, "btnExec");
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, row.text);
    EXPECT_EQ(shown_[0].caption, "エラー");
    EXPECT_NE(form.Handle(), nullptr);
    EXPECT_TRUE(Enabled(form, "btnExec"));
    EXPECT_EQ(Text(form, "edtDstFile"), row.output);
    EXPECT_EQ(ReadFile(dir.File("box.mbx")), kMailbox);
  }
}

// Messages found off the block grid are one Enter away: the question comes
// after the export, Yes its default; Yes exports again with them into the
// same output, No keeps the export as it was, and the result box says
// which.
TEST_F(DialogTest, OffGridMessagesOneEnterAway) {
  namespace fixture = velmora::testing;
  for (const int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "Enter: Yes" : "No");
    shown_.clear();
    TempDir dir;
    WriteFile(dir.File("box.mbx"), fixture::OffGridMailbox());
    const std::string out = dir.File("box.txt");
    TfrmMain form({dir.File("box.mbx"), out});
    form.Show();
    SetMessageBoxHook([&](const BoxShown& box) {
      shown_.push_back(box);
      return (box.style & MB_TYPEMASK) == MB_YESNO ? answer : IDOK;
    });
    Click(form, "btnExec");
    PumpUntilClosed(form);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].caption, "確認");
    EXPECT_EQ(shown_[0].style & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK),
              static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1));
    EXPECT_EQ(shown_[0].text, fixture::kOffGridQuestion);
    EXPECT_EQ(shown_[1].caption, "情報");
    const std::string first = fixture::kFirstExported;
    EXPECT_EQ(ReadFile(out), answer == IDYES ? first + fixture::kSecondExported : first);
    EXPECT_EQ(shown_[1].text, answer == IDYES ? fixture::ResultWithBoth(out) : fixture::ResultWithout(out));
  }
}

// While the export runs on its own thread the window goes on handling its
// messages: both buttons are greyed, the cursor over it is the busy one,
// the caption and the task-bar button show how far the export is, and the
// close box, Alt+F4 (the system menu's Close) and Esc do nothing. Neither
// field takes typing and both browse buttons are greyed: the export has
// its names. The result comes once the export returns, with the caption as
// designed, without the busy cursor and the task-bar progress; the fields
// and browse buttons are given back after it.
TEST_F(DialogTest, WhileExporting) {
  TfrmMain form({"box.mbx", "box.txt"});
  form.Show();
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  std::vector<int> taskbar;
  SetTaskbarHook([&](HWND window, int percent) {
    EXPECT_EQ(window, form.Handle());
    taskbar.push_back(percent);
  });
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Released however the test ends, before the window waits for the export.
  std::unique_ptr<std::promise<void>, void (*)(std::promise<void>*)> release_at_end(&release,
                                                                                    [](std::promise<void>* p) {
                                                                                      if (p != nullptr) p->set_value();
                                                                                    });
  std::string exported;
  form.SetExportFunction([&](const char* source, const char* destination, bool, const PercentReport& progress) {
    exported = std::string(source) + " > " + destination;
    progress(45);
    released.wait();
    return ExportResult{};
  });
  std::string caption_with_result;
  bool busy_with_result = true;
  std::vector<int> taskbar_with_result;
  SetMessageBoxHook([&](const BoxShown& box) {
    caption_with_result = WindowText(form.Handle());
    busy_with_result = GetCursor() == wait;
    taskbar_with_result = taskbar;
    shown_.push_back(box);
    return DefaultAnswer(box);
  });
  // The checks pass for any existing source; the export itself is the test's.
  TempDir dir;
  WriteFile(dir.File("box.mbx"), kMailbox);
  SetField(form, "edtSrcFile", dir.File("box.mbx"));
  Click(form, "btnExec");
  PumpUntil(form, [&] { return WindowText(form.Handle()) == "45% - Export from Velmora"; });
  EXPECT_EQ(taskbar, (std::vector<int>{0, 45}));
  EXPECT_FALSE(Enabled(form, "btnExec"));
  EXPECT_FALSE(Enabled(form, "btnCancel"));
  for (const char* name : {"edtSrcFile", "edtDstFile"}) {
    SCOPED_TRACE(name);
    const std::string before = Text(form, name);
    SetFocus(form.ControlByName(name));
    for (const wchar_t letter : {L'X', L'Y', L'\b'}) Char(form, form.ControlByName(name), letter, false);
    SendMessageW(form.ControlByName(name), WM_PASTE, 0, 0);
    EXPECT_EQ(Text(form, name), before);
    EXPECT_TRUE(GetWindowLongPtrW(form.ControlByName(name), GWL_STYLE) & ES_READONLY);
  }
  EXPECT_FALSE(Enabled(form, "btnSrcFile"));
  EXPECT_FALSE(Enabled(form, "btnDstFile"));
  int file_dialogs = 0;
  SetFileDialogHook([&](OPENFILENAMEW&) {
    ++file_dialogs;
    return false;
  });
  Char(form, form.ControlByName("edtSrcFile"), L'f', true);  // the browse buttons' mnemonics
  Char(form, form.ControlByName("edtSrcFile"), L'b', true);
  EXPECT_EQ(file_dialogs, 0);
  Drop(form, "edtDstFile", {"D:\\other.txt"});
  EXPECT_EQ(Text(form, "edtDstFile"), "box.txt");
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  SendMessageW(form.ControlByName("edtDstFile"), WM_SETCURSOR,
               reinterpret_cast<WPARAM>(form.ControlByName("edtDstFile")), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), wait);
  SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
  SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  Key(form, form.ControlByName("edtSrcFile"), VK_ESCAPE);
  Pump(form);
  ASSERT_NE(form.Handle(), nullptr);
  EXPECT_TRUE(shown_.empty());
  release_at_end.reset();
  PumpUntilClosed(form);
  EXPECT_EQ(exported, dir.File("box.mbx") + " > box.txt");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].caption, "情報");
  EXPECT_EQ(caption_with_result, "Export from Velmora");
  EXPECT_FALSE(busy_with_result);
  EXPECT_EQ(taskbar_with_result, (std::vector<int>{0, 45, -1}));
}

// Names outside the ANSI code page reach the engine whole.
TEST_F(DialogTest, ExportsUnderAnyName) {
  TempDir dir;
  WriteFile(dir.File("受信 表Ελ.mbx"), kMailbox);
  TfrmMain form({dir.File("受信 表Ελ.mbx"), dir.File("出力 表Ελ.txt")});
  form.Show();
  Click(form, "btnExec");
  PumpUntilClosed(form);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].caption, "情報");
  EXPECT_EQ(ReadFile(dir.File("出力 表Ελ.txt")), "From export\r\nDate: 1\r\n.x\r\n");
}

// Files dropped on the open window fill the fields as the command line
// does, wherever they are let go, a field too; one file let go on the
// output's row names the output alone.
TEST_F(DialogTest, FilesDroppedOnTheWindow) {
  struct Row {
    const char* name;
    const char* at;
    std::vector<std::string> files;
    const char* source;
    const char* destination;
  };
  const Row rows[] = {
      {"one mailbox on the source field",
       "edtSrcFile",
       {"C:\\メール\\受信 表.mbx"},
       "C:\\メール\\受信 表.mbx",
       "C:\\メール\\受信 表.txt"},
      {"one mailbox on the text above", "Label1", {"C:\\Ελ.mbx"}, "C:\\Ελ.mbx", "C:\\Ελ.txt"},
      {"one file on the output field", "edtDstFile", {"D:\\old.txt"}, "typed.mbx", "D:\\old.txt"},
      {"one file on the output's label", "lblDstFile", {"D:\\old.txt"}, "typed.mbx", "D:\\old.txt"},
      {"one file on the output's browse button", "btnDstFile", {"D:\\old.txt"}, "typed.mbx", "D:\\old.txt"},
      {"two files on the output field", "edtDstFile", {"C:\\box.mbx", "D:\\o.mbox"}, "C:\\box.mbx", "D:\\o.mbox"},
      {"three files", "edtSrcFile", {"C:\\a", "C:\\b", "C:\\c"}, "typed.mbx", "typed.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TfrmMain form({"typed.mbx"});
    form.Show();
    EXPECT_TRUE(GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    Drop(form, row.at, row.files);
    EXPECT_EQ(Text(form, "edtSrcFile"), row.source);
    EXPECT_EQ(Text(form, "edtDstFile"), row.destination);
    EXPECT_TRUE(shown_.empty());
  }
}

TEST_F(DialogTest, EnterInEitherFieldExports) {
  for (const char* field : {"edtSrcFile", "edtDstFile"}) {
    SCOPED_TRACE(field);
    shown_.clear();
    TempDir dir;
    WriteFile(dir.File("box.mbx"), kMailbox);
    TfrmMain form({dir.File("box.mbx")});
    form.Show();
    SetFocus(form.ControlByName(field));
    Key(form, form.ControlByName(field), VK_RETURN);
    PumpUntilClosed(form);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].caption, "情報");
    EXPECT_TRUE(std::filesystem::exists(testing::Utf8Path(dir.File("box.txt"))));
    EXPECT_EQ(form.Handle(), nullptr);
  }
}

TEST_F(DialogTest, EnterOnAFocusedButtonClicksThatButton) {
  TfrmMain form({"box.mbx", "keep.txt"});
  form.Show();
  int asked = 0;
  SetFileDialogHook([&](OPENFILENAMEW&) {
    ++asked;
    return false;
  });
  // As Tab moves it: the focused button becomes the default one.
  SendMessageW(form.Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(form.ControlByName("btnSrcFile")), TRUE);
  Key(form, form.ControlByName("btnSrcFile"), VK_RETURN);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(shown_.empty());
  EXPECT_NE(form.Handle(), nullptr);
}

TEST_F(DialogTest, EscapeClosesOnlyWhileCancelIsEnabled) {
  TfrmMain form({});
  form.Show();
  EnableWindow(form.ControlByName("btnCancel"), FALSE);
  Key(form, form.ControlByName("edtDstFile"), VK_ESCAPE);
  EXPECT_NE(form.Handle(), nullptr);
  EnableWindow(form.ControlByName("btnCancel"), TRUE);
  Key(form, form.ControlByName("edtDstFile"), VK_ESCAPE);
  EXPECT_EQ(form.Handle(), nullptr);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(DialogTest, CloseBoxEndsWithoutAQuestion) {
  TfrmMain form({"a.mbx"});
  form.Show();
  SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump(form);
  EXPECT_EQ(form.Handle(), nullptr);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(DialogTest, TabOrder) {
  TfrmMain form({});
  form.Show();
  const char* order[] = {"btnSrcFile", "edtDstFile", "btnDstFile", "btnExec", "btnCancel", "edtSrcFile"};
  for (const char* next : order) {
    Key(form, GetFocus(), VK_TAB);
    EXPECT_EQ(GetFocus(), form.ControlByName(next)) << next;
  }
}

TEST_F(DialogTest, Mnemonics) {
  TfrmMain form({});
  form.Show();
  // Alt with the letter, in an edit field too...
  Char(form, form.ControlByName("edtSrcFile"), L'd', true);
  EXPECT_EQ(GetFocus(), form.ControlByName("edtDstFile"));
  Char(form, GetFocus(), L'S', true);
  EXPECT_EQ(GetFocus(), form.ControlByName("edtSrcFile"));
  // ...a plain letter in an edit field is text...
  Char(form, GetFocus(), L'd', false);
  EXPECT_EQ(Text(form, "edtSrcFile"), "d");
  EXPECT_EQ(GetFocus(), form.ControlByName("edtSrcFile"));
  // ...but on a button it acts as the mnemonic: B and F click the browse buttons.
  SetFocus(form.ControlByName("btnExec"));
  Char(form, GetFocus(), L'd', false);
  EXPECT_EQ(GetFocus(), form.ControlByName("edtDstFile"));
  std::vector<std::string> titles;
  SetFileDialogHook([&](OPENFILENAMEW& request) {
    titles.push_back(platform::win32::ToUtf8(request.lpstrTitle));
    return false;
  });
  Char(form, GetFocus(), L'b', true);
  Char(form, GetFocus(), L'F', true);
  EXPECT_EQ(titles, (std::vector<std::string>{form::kOpenDialog.title, form::kSaveDialog.title}));
}

// A filter as the system reads it: pairs of texts, each ending in NUL.
template <std::size_t N>
std::wstring Literal(const wchar_t (&text)[N]) {
  return std::wstring(text, N - 1);
}
std::wstring FilterOf(const OPENFILENAMEW& request) {
  const wchar_t* end = request.lpstrFilter;
  while (end[0] != L'\0' || end[1] != L'\0') ++end;
  return std::wstring(request.lpstrFilter, end + 1);
}

TEST_F(DialogTest, BrowseForTheSource) {
  TfrmMain form({"box.mbx", "keep.txt"});
  form.Show();
  std::vector<OPENFILENAMEW> seen;
  std::vector<std::wstring> proposed;
  const wchar_t* answer = L"C:\\mail\\受信.mbx";
  SetFileDialogHook([&](OPENFILENAMEW& request) {
    seen.push_back(request);
    proposed.push_back(request.lpstrFile);
    if (answer == nullptr) return false;
    lstrcpynW(request.lpstrFile, answer, static_cast<int>(request.nMaxFile));
    request.nFilterIndex = 2;
    return true;
  });
  Click(form, "btnSrcFile");
  EXPECT_EQ(Text(form, "edtSrcFile"), "C:\\mail\\受信.mbx");
  EXPECT_EQ(Text(form, "edtDstFile"), "keep.txt");
  answer = nullptr;  // cancelled: nothing changes, and nothing is remembered
  Click(form, "btnSrcFile");
  EXPECT_EQ(Text(form, "edtSrcFile"), "C:\\mail\\受信.mbx");
  Click(form, "btnSrcFile");

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(platform::win32::ToUtf8(seen[0].lpstrTitle), "エクスポートするメールボックス");
  EXPECT_EQ(FilterOf(seen[0]), Literal(L"Velmoraメールボックス (*.mbx)\0*.mbx\0すべてのファイル (*.*)\0*.*\0"));
  EXPECT_EQ(std::wstring(seen[0].lpstrDefExt), L"mbx");
  const DWORD must_exist = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  EXPECT_EQ(seen[0].Flags & must_exist, must_exist);
  EXPECT_EQ(seen[0].hwndOwner, form.Handle());
  EXPECT_EQ(seen[0].nFilterIndex, 1u);
  EXPECT_EQ(proposed[0], L"");
  EXPECT_EQ(seen[1].nFilterIndex, 2u);  // the last confirmed choice
  EXPECT_EQ(proposed[1], L"C:\\mail\\受信.mbx");
  EXPECT_EQ(seen[2].nFilterIndex, 2u);
  EXPECT_EQ(proposed[2], L"C:\\mail\\受信.mbx");
}

TEST_F(DialogTest, BrowseForTheOutputProposesTheSourceName) {
  struct Row {
    const char* source;
    const wchar_t* proposed;
  };
  const Row rows[] = {{"C:\\mail\\box.mbx", L"C:\\mail\\box.txt"}, {"", L".txt"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    TfrmMain form({row.source, "something-else.mbox"});
    form.Show();
    std::vector<std::wstring> proposed;
    DWORD flags = 0;
    std::wstring title, suffix, filter;
    SetFileDialogHook([&](OPENFILENAMEW& request) {
      proposed.push_back(request.lpstrFile);
      flags = request.Flags;
      title = request.lpstrTitle;
      suffix = request.lpstrDefExt;
      filter = FilterOf(request);
      lstrcpynW(request.lpstrFile, L"D:\\out\\chosen.txt", static_cast<int>(request.nMaxFile));
      return true;
    });
    Click(form, "btnDstFile");
    EXPECT_EQ(Text(form, "edtDstFile"), "D:\\out\\chosen.txt");
    EXPECT_EQ(Text(form, "edtSrcFile"), row.source);
    Click(form, "btnDstFile");  // proposed from the source again, not the last choice
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(proposed[0], row.proposed);
    EXPECT_EQ(proposed[1], row.proposed);
    EXPECT_EQ(platform::win32::ToUtf8(title), "出力するファイル");
    EXPECT_EQ(suffix, L"txt");
    EXPECT_EQ(filter, Literal(L"UNIXメールボックス形式 (*.txt)\0*.txt\0すべてのファイル (*.*)\0*.*\0"));
    const DWORD overwrite = OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    EXPECT_EQ(flags & overwrite, overwrite);
  }
}

// A relative name keeps meaning the same file after a browse: the file
// dialog may move the current folder, and it is put back.
TEST_F(DialogTest, BrowsingKeepsTheCurrentFolder) {
  TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  TfrmMain form({});
  form.Show();
  SetFileDialogHook([&](OPENFILENAMEW&) {
    std::filesystem::current_path(dir.path());
    return false;
  });
  Click(form, "btnSrcFile");
  EXPECT_EQ(std::filesystem::current_path(), before);
}

}  // namespace
}  // namespace velmora::ui::win32
