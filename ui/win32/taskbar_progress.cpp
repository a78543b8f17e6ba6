#include "taskbar_progress.h"

#include <objbase.h>
#include <shobjidl.h>

#include <utility>

namespace velmora::ui::win32 {
namespace {

TaskbarHook& Hook() {
  static TaskbarHook hook;
  return hook;
}

}  // namespace

TaskbarProgress::TaskbarProgress(HWND window) : window_(window), hook_(Hook()) {
  if (hook_) return;
  const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  com_started_ = SUCCEEDED(started);  // S_FALSE too: started before, and counted
  void* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &list))) return;
  list_ = static_cast<ITaskbarList3*>(list);
  if (FAILED(list_->HrInit())) {
    list_->Release();
    list_ = nullptr;
    return;
  }
  list_->SetProgressState(window_, TBPF_NORMAL);
}

TaskbarProgress::~TaskbarProgress() {
  if (hook_) {
    hook_(window_, -1);
    return;
  }
  if (list_ != nullptr) {
    list_->SetProgressState(window_, TBPF_NOPROGRESS);
    list_->Release();
  }
  if (com_started_) CoUninitialize();
}

void TaskbarProgress::Show(int percent) {
  if (hook_) {
    hook_(window_, percent);
    return;
  }
  if (list_ != nullptr) list_->SetProgressValue(window_, static_cast<ULONGLONG>(percent), 100);
}

void SetTaskbarHook(TaskbarHook hook) { Hook() = std::move(hook); }

}  // namespace velmora::ui::win32
