#include "Main.h"

#include <commctrl.h>
#include <shellapi.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "error_display.h"
#include "form_design.h"
#include "form_layout.h"
#include "glyphs.h"
#include "message_box.h"
#include "resource_ids.h"
#include "velmora/core/drop.h"
#include "velmora/core/export_checks.h"
#include "velmora/core/extension.h"
#include "velmora/core/messages.h"
#include "velmora/core/output_check.h"
#include "velmora/core/prefill.h"
#include "velmora/core/result_report.h"
#include "velmora/core/texts.h"
#include "velmora/platform/signals.h"
#include "velmora/platform/wide_text.h"
#include "window_text.h"

namespace velmora::ui::win32 {
namespace {

// A fixed dialog frame with a close box only, that takes files dropped on
// it (from Explorer) as a whole.
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW | WS_EX_ACCEPTFILES;
constexpr int kFirstControlId = 100;

// The export's reports, posted from its thread to the window.
constexpr UINT kExportProgress = WM_APP + 1;  // wparam: the percentage
constexpr UINT kExportFinished = WM_APP + 2;  // the result waits in running_

// How long the end of the session waits for a running export to stop; the
// system gives a program a few seconds before it ends it regardless.
constexpr std::chrono::seconds kStopAtSessionEnd{4};

// The two command buttons carry the ids the dialog navigation gives Enter
// and Esc.
int ControlId(const form::Control& control) {
  const std::string_view name = control.name;
  if (name == "btnExec") return IDOK;
  if (name == "btnCancel") return IDCANCEL;
  return kFirstControlId + static_cast<int>(&control - form::kControls);
}

// A dialog template without controls: they are placed in pixels afterwards.
std::vector<WORD> EmptyTemplate() {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
  header->style = kWindowStyle;
  header->dwExtendedStyle = kWindowExStyle;
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  const std::wstring caption = platform::win32::ToWideOrAnsi(form::kCaption);
  words.insert(words.end(), caption.begin(), caption.end());
  words.push_back(0);
  return words;
}

// Whether the system draws text in this face, itself or through a font
// substitution: the font mapper would otherwise answer with another face.
bool FaceAvailable(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfHeight = -12;
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&wanted);
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  wchar_t used[LF_FACESIZE] = L"";
  GetTextFaceW(screen, LF_FACESIZE, used);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  return lstrcmpiW(used, face) == 0;
}

// The form's font (by its Japanese or its English name) where the system
// has it; otherwise the system's own UI font, which on a Japanese desktop
// is its Japanese one.
HFONT MakeFormFont(int pixels, std::string_view wanted) {
  LOGFONTW font{};
  const std::wstring form_face = platform::win32::ToWideOrAnsi(wanted);
  const bool the_forms = wanted == form::kFontFace;
  const wchar_t* face = FaceAvailable(form_face.c_str())            ? form_face.c_str()
                        : the_forms && FaceAvailable(L"MS PGothic") ? L"MS PGothic"
                                                                    : nullptr;
  if (face != nullptr) {
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    font.lfCharSet = SHIFTJIS_CHARSET;
  } else {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font = metrics.lfMessageFont;
  }
  font.lfHeight = -pixels;  // the character height, without internal leading
  font.lfWidth = 0;
  font.lfWeight = FW_NORMAL;
  font.lfItalic = FALSE;
  return CreateFontIndirectW(&font);
}

SIZE TextExtent(HWND window, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  RECT box{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return {box.right - box.left, box.bottom - box.top};
}

void SetIcons(HWND window) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const auto& [which, metric_x, metric_y] :
       {std::tuple{ICON_BIG, SM_CXICON, SM_CYICON}, std::tuple{ICON_SMALL, SM_CXSMICON, SM_CYSMICON}}) {
    auto* icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(VELMORA_APP_ICON), IMAGE_ICON,
                                               GetSystemMetrics(metric_x), GetSystemMetrics(metric_y), LR_SHARED));
    if (icon != nullptr) SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
  }
}

// The system menu offers moving and closing only.
void TrimSystemMenu(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) DeleteMenu(menu, command, MF_BYCOMMAND);
}

}  // namespace

TfrmMain::TfrmMain(const std::vector<std::string>& arguments, int dpi, std::string_view face)
    : OpenDialog(FileDialog::Purpose::kOpen, form::kOpenDialog),
      SaveDialog(FileDialog::Purpose::kSave, form::kSaveDialog),
      export_(ExportWithProgress),
      face_(face),
      arguments_(&arguments) {
  if (dpi <= 0) {
    HDC screen = GetDC(nullptr);
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  dpi_ = dpi > 0 ? dpi : form::kDesignDpi;
  const std::vector<WORD> dialog = EmptyTemplate();
  HWND created =
      CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialog.data()),
                                 nullptr, &TfrmMain::DialogProc, reinterpret_cast<LPARAM>(this));
  arguments_ = nullptr;
  if (create_error_) {
    if (created != nullptr) DestroyWindow(created);
    std::rethrow_exception(create_error_);
  }
  if (created == nullptr) throw std::runtime_error(Text(TextId::kNoWindow));
}

TfrmMain::~TfrmMain() {
  running_.reset();  // a running export reports to the window: waited for first
  taskbar_.reset();
  if (window_ != nullptr) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
  if (ok_glyph_ != nullptr) ImageList_Destroy(ok_glyph_);
  if (cancel_glyph_ != nullptr) ImageList_Destroy(cancel_glyph_);
}

int TfrmMain::Scale(int pixels) const { return form::Scaled(pixels, dpi_); }

HWND TfrmMain::ControlByName(std::string_view name) const {
  const form::Control* control = form::Lookup(name);
  return control != nullptr && window_ != nullptr ? GetDlgItem(window_, ControlId(*control)) : nullptr;
}

void TfrmMain::CreateControls() {
  struct Member {
    const char* name;
    HWND TfrmMain::*handle;
  };
  static constexpr Member kMembers[] = {
      {"Label1", &TfrmMain::Label1},         {"Label2", &TfrmMain::Label2},
      {"btnExec", &TfrmMain::btnExec},       {"btnCancel", &TfrmMain::btnCancel},
      {"lblSrcFile", &TfrmMain::lblSrcFile}, {"edtSrcFile", &TfrmMain::edtSrcFile},
      {"lblDstFile", &TfrmMain::lblDstFile}, {"edtDstFile", &TfrmMain::edtDstFile},
      {"btnSrcFile", &TfrmMain::btnSrcFile}, {"btnDstFile", &TfrmMain::btnDstFile},
  };
  font_ = MakeFormFont(Scale(form::kFontPixels), face_);
  // Where the font that stands in draws a text wider or taller, its label
  // grows to show it whole, and the window too where it would be cut.
  std::array<form::Box, form::kControlCount> text_sizes{};
  for (int i = 0; i < form::kControlCount; ++i) {
    if (form::kControls[i].kind != form::Kind::kLabel) continue;
    const SIZE needed = TextExtent(window_, font_, platform::win32::ToWideOrAnsi(form::kControls[i].text));
    text_sizes[i] = {0, 0, static_cast<int>(needed.cx), static_cast<int>(needed.cy)};
  }
  const form::Layout layout = form::LayOut(text_sizes, dpi_);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // Created in tab order, each label just before the field its mnemonic
  // names: the dialog navigation follows this order.
  for (int i = 0; i < form::kControlCount; ++i) {
    const form::Control& design = form::kControls[i];
    const form::Box& box = layout.controls[i];
    const std::wstring text = platform::win32::ToWideOrAnsi(design.text);
    const wchar_t* window_class = L"BUTTON";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD ex_style = 0;
    switch (design.kind) {
      case form::Kind::kLabel:
        window_class = L"STATIC";
        style |= SS_LEFTNOWORDWRAP;
        break;
      case form::Kind::kEdit:
        window_class = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        ex_style = WS_EX_CLIENTEDGE;
        break;
      case form::Kind::kButton:
        style |= WS_TABSTOP | (ControlId(design) == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    }
    HWND control =
        CreateWindowExW(ex_style, window_class, text.c_str(), style, box.left, box.top, box.width, box.height, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(design))), instance, nullptr);
    if (control == nullptr) throw std::runtime_error(TextWith(TextId::kNoControl, {design.name}));
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    for (const Member& member : kMembers) {
      if (std::string_view(member.name) == design.name) this->*member.handle = control;
    }
  }
  SendMessageW(window_, DM_SETDEFID, IDOK, 0);

  const int glyph = Scale(form::kGlyphPixels);
  ok_glyph_ = MakeGlyphList(Glyph::kOk, glyph);
  cancel_glyph_ = MakeGlyphList(Glyph::kCancel, glyph);
  for (const auto& [button, list] : {std::pair{btnExec, ok_glyph_}, std::pair{btnCancel, cancel_glyph_}}) {
    BUTTON_IMAGELIST images{list, {Scale(4), 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
    SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
  }

  // The client area at the chosen resolution, centred on the screen.
  RECT frame{0, 0, layout.client_width, layout.client_height};
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
  const int outer_width = frame.right - frame.left;
  const int outer_height = frame.bottom - frame.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  SetWindowPos(window_, nullptr, work.left + (work.right - work.left - outer_width) / 2,
               work.top + (work.bottom - work.top - outer_height) / 2, outer_width, outer_height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmMain::Show() {
  if (window_ == nullptr) return;
  shown_ = true;
  ShowWindow(window_, SW_SHOW);
  // The mnemonic letters stay underlined, also before Alt is first pressed
  // (where the system would hide them until then).
  SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
  SetForegroundWindow(window_);
  SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edtSrcFile), TRUE);
}

INT_PTR CALLBACK TfrmMain::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<TfrmMain*>(lparam);
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    self->window_ = window;
    try {
      SetIcons(window);
      TrimSystemMenu(window);
      self->CreateControls();
      self->FormCreate(*self->arguments_);
    } catch (...) {
      self->create_error_ = std::current_exception();
    }
    return FALSE;  // the focus is placed when the window is shown
  }
  auto* self = reinterpret_cast<TfrmMain*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  // An error in a handler is shown, and the program goes on running.
  try {
    return self->OnMessage(message, wparam, lparam);
  } catch (const std::exception& error) {
    ShowApplicationError(error);
    return TRUE;
  }
}

INT_PTR TfrmMain::OnMessage(UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) != BN_CLICKED) return FALSE;
      OnCommand(LOWORD(wparam));
      return TRUE;
    case WM_CLOSE:  // the close box, Alt+F4 and the system menu's Close
      // While the export runs it does nothing, as the greyed キャンセル does.
      if (!running_) DestroyWindow(window_);
      return TRUE;
    case WM_ENDSESSION:  // log off or shut down: the process ends once this is answered
      if (wparam != FALSE && running_) EndWithTheSession();
      return FALSE;
    case WM_SETCURSOR:  // the busy cursor over the window while the export runs
      if (!running_) return FALSE;
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_DROPFILES: FilesDropped(reinterpret_cast<HDROP>(wparam)); return TRUE;
    case kExportProgress: ShowPercent(static_cast<int>(wparam)); return TRUE;
    case kExportFinished: ExportFinished(); return TRUE;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window_, DWLP_USER, 0);
      window_ = nullptr;
      if (shown_) PostQuitMessage(0);  // the main window is gone: the event loop ends
      return FALSE;
    default: return FALSE;
  }
}

// Enter and Esc arrive as IDOK and IDCANCEL whether or not their button is
// enabled; a disabled button does nothing.
void TfrmMain::OnCommand(int id) {
  if (id == IDOK) {
    if (IsWindowEnabled(btnExec)) btnExecClick();
  } else if (id == IDCANCEL) {
    if (IsWindowEnabled(btnCancel)) btnCancelClick();
  } else if (id == GetDlgCtrlID(btnSrcFile)) {
    btnSrcFileClick();
  } else if (id == GetDlgCtrlID(btnDstFile)) {
    btnDstFileClick();
  }
}

void TfrmMain::FormCreate(const std::vector<std::string>& arguments) {
  const Prefill prefill = PrefillFromArguments(arguments);
  SetText(edtSrcFile, prefill.source);
  SetText(edtDstFile, prefill.destination);
}

void TfrmMain::btnExecClick() {
  const std::string source = WindowText(edtSrcFile);
  const std::string destination = WindowText(edtDstFile);
  if (const char* refusal = messages::ForCheck(CheckExportPaths(source, destination))) {
    ShowMessage(window_, MessageKind::kError, refusal);
    return;
  }
  // An output the export could only fail at (a device, a stream of a file,
  // a folder) is refused as the names are: the window and both names stay.
  if (const OutputRefusal refusal = RefuseUnwritableOutput(destination); refusal != OutputRefusal::kNone) {
    ShowMessage(window_, MessageKind::kError, Text(RefusalText(refusal)));
    return;
  }
  EnableWindow(btnExec, FALSE);
  EnableWindow(btnCancel, FALSE);
  LockNames(true);
  cursor_before_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  taskbar_ = std::make_unique<TaskbarProgress>(window_);
  StartExport(source, destination, false);
}

void TfrmMain::StartExport(const std::string& source, const std::string& destination, bool deep) {
  source_ = source;
  destination_ = destination;
  deep_ = deep;
  ShowPercent(0);
  // The window keeps its own thread; the reports reach it as posted
  // messages, in the order they were made.
  HWND window = window_;
  running_ = std::make_unique<BackgroundExport>(
      export_, source, destination, deep,
      [window](int percent) { PostMessageW(window, kExportProgress, static_cast<WPARAM>(percent), 0); },
      [window] { PostMessageW(window, kExportFinished, 0, 0); });
}

void TfrmMain::ShowPercent(int percent) {
  SetWindowTextW(window_, platform::win32::ToWideOrAnsi(CaptionWithPercent(percent)).c_str());
  if (taskbar_ != nullptr) taskbar_->Show(percent);
}

void TfrmMain::ExportFinished() {
  const ExportResult result = running_->Result();
  running_.reset();
  SetWindowTextW(window_, platform::win32::ToWideOrAnsi(form::kCaption).c_str());
  // Messages found off the block grid were left out: one Enter exports
  // them too, into the same output, as the console's --deep does.
  if (LeftOffGridMessages(result, deep_) && AskYesNo(window_, OffGridQuestion(result))) {
    StartExport(source_, destination_, true);
    return;
  }
  taskbar_.reset();
  SetCursor(cursor_before_);
  ShowMessage(window_, result.ok() ? MessageKind::kInformation : MessageKind::kError,
              ResultMessage(result, destination_, deep_));
  LockNames(false);
  DestroyWindow(window_);
}

// The session ends during the export (its WM_QUERYENDSESSION took the
// default answer, yes): the export stops at its next report, at the end of
// a message, its output closed and its line on standard error written, and
// the program ends as a request to stop from outside ends it. No box: no
// one is left to answer it.
void TfrmMain::EndWithTheSession() {
  (void)StopRunningExports(kStopAtSessionEnd);
  std::fflush(stderr);
  platform::EndAsStopRequestWould(SIGTERM);
}

// The export took the two names as they stood: while it runs, neither
// field takes typing and neither browse button a click that would change
// nothing.
void TfrmMain::LockNames(bool locked) {
  for (HWND field : {edtSrcFile, edtDstFile}) SendMessageW(field, EM_SETREADONLY, locked, 0);
  for (HWND button : {btnSrcFile, btnDstFile}) EnableWindow(button, !locked);
}

// Files dropped on the window fill the fields as the command line does;
// while the export runs its names are fixed, and a drop changes nothing.
void TfrmMain::FilesDropped(HDROP drop) {
  std::vector<std::string> files(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
  for (UINT i = 0; i < files.size(); ++i) {
    std::wstring name(DragQueryFileW(drop, i, nullptr, 0), L'\0');
    DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
    files[i] = platform::win32::ToUtf8(name);
  }
  POINT at{};
  DragQueryPoint(drop, &at);  // in the client area
  DragFinish(drop);
  if (running_) return;
  HWND under = ChildWindowFromPointEx(window_, at, CWP_SKIPINVISIBLE);
  const bool on_output = under == lblDstFile || under == edtDstFile || under == btnDstFile;
  const DropFill fill = FillFromDrop(files, on_output ? DropPlace::kOutput : DropPlace::kWindow);
  if (fill.source) SetText(edtSrcFile, *fill.source);
  if (fill.destination) SetText(edtDstFile, *fill.destination);
}

void TfrmMain::btnCancelClick() { DestroyWindow(window_); }

// The browse buttons do nothing while the export runs: the names it was
// given are fixed, and the window closes after it.
void TfrmMain::btnSrcFileClick() {
  if (running_) return;
  std::string chosen;
  if (OpenDialog.Execute(window_, nullptr, &chosen)) SetText(edtSrcFile, chosen);
}

void TfrmMain::btnDstFileClick() {
  if (running_) return;
  const std::string proposed = DerivedOutputName(WindowText(edtSrcFile));
  std::string chosen;
  if (SaveDialog.Execute(window_, &proposed, &chosen)) SetText(edtDstFile, chosen);
}

}  // namespace velmora::ui::win32
