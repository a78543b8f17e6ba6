#include "code_path.h"

#include <atomic>

namespace velmora {
namespace {

CodePath BestCodePath() {
#ifdef VELMORA_X86_VECTORS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f")) return CodePath::kAvx512;
  if (__builtin_cpu_supports("avx2")) return CodePath::kAvx2;
#endif
  return CodePath::kPortable;
}

std::atomic<int>& Active() {
  static std::atomic<int> active{static_cast<int>(BestCodePath())};
  return active;
}

}  // namespace

bool CodePathAvailable(CodePath path) { return static_cast<int>(path) <= static_cast<int>(BestCodePath()); }

CodePath ActiveCodePath() { return static_cast<CodePath>(Active().load(std::memory_order_relaxed)); }

bool ForceCodePath(CodePath path) {
  if (!CodePathAvailable(path)) return false;
  Active().store(static_cast<int>(path), std::memory_order_relaxed);
  return true;
}

void UseBestCodePath() { Active().store(static_cast<int>(BestCodePath()), std::memory_order_relaxed); }

const char* CodePathName(CodePath path) {
  switch (path) {
    case CodePath::kAvx2: return "avx2";
    case CodePath::kAvx512: return "avx512";
    default: return "portable";
  }
}

}  // namespace velmora
