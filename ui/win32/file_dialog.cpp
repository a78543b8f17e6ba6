#include "file_dialog.h"

#include <vector>

#include "velmora/core/name_filters.h"
#include "velmora/platform/wide_text.h"
#include "window_text.h"

namespace velmora::ui::win32 {
namespace {

FileDialogHook& Hook() {
  static FileDialogHook hook;
  return hook;
}

// Room for a long path: the classic 260 would cut a preset name.
constexpr DWORD kNameRoom = 32768;

std::wstring SystemFilter(const char* filter) {
  std::wstring text;
  for (const FilterPair& pair : FilterPairs(filter)) {
    text +=
        platform::win32::ToWideOrAnsi(pair.description) + L'\0' + platform::win32::ToWideOrAnsi(pair.patterns) + L'\0';
  }
  return text + L'\0';
}

// The dialog may move the current folder; a relative name in the other
// field would then name another file.
class KeepCurrentFolder {
 public:
  KeepCurrentFolder() {
    folder_.resize(GetCurrentDirectoryW(0, nullptr));
    folder_.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder_.size()), folder_.data()));
  }
  ~KeepCurrentFolder() {
    if (!folder_.empty()) SetCurrentDirectoryW(folder_.c_str());
  }
  KeepCurrentFolder(const KeepCurrentFolder&) = delete;
  KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;

 private:
  std::wstring folder_;
};

}  // namespace

FileDialog::FileDialog(Purpose purpose, const form::FileDialogDesign& design)
    : purpose_(purpose),
      title_(platform::win32::ToWideOrAnsi(design.title)),
      filter_(SystemFilter(design.filter)),
      suffix_(platform::win32::ToWideOrAnsi(design.default_suffix)) {}

bool FileDialog::Execute(HWND owner, const std::string* preset, std::string* chosen) {
  std::vector<wchar_t> name(kNameRoom, L'\0');
  const std::wstring start = preset != nullptr ? platform::win32::ToWideOrAnsi(*preset) : last_file_;
  start.copy(name.data(), name.size() - 1);

  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.lpstrFilter = filter_.c_str();
  request.nFilterIndex = last_filter_;
  request.lpstrFile = name.data();
  request.nMaxFile = kNameRoom;
  request.lpstrTitle = title_.c_str();
  request.lpstrDefExt = suffix_.c_str();
  request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  request.Flags |=
      purpose_ == Purpose::kOpen ? OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN;

  bool confirmed = false;
  {
    KeepCurrentFolder keep;
    if (Hook()) {
      confirmed = Hook()(request);
    } else {
      confirmed = (purpose_ == Purpose::kOpen ? GetOpenFileNameW(&request) : GetSaveFileNameW(&request)) != FALSE;
    }
  }
  if (!confirmed) return false;
  last_file_.assign(name.data());
  last_filter_ = request.nFilterIndex;
  *chosen = platform::win32::ToUtf8(last_file_);
  return true;
}

void SetFileDialogHook(FileDialogHook hook) { Hook() = std::move(hook); }

}  // namespace velmora::ui::win32
