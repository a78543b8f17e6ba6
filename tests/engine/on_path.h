// Runs a test on each code path of the engine's byte loops in turn.
#pragma once

#include "code_path.h"

namespace velmora::testing {

inline constexpr CodePath kPaths[] = {CodePath::kPortable, CodePath::kAvx2, CodePath::kAvx512};

// Runs the rest of a test on one path, and returns to the best one after.
class OnPath {
 public:
  explicit OnPath(CodePath path) : available_(ForceCodePath(path)) {}
  ~OnPath() { UseBestCodePath(); }
  OnPath(const OnPath&) = delete;
  OnPath& operator=(const OnPath&) = delete;
  bool available() const { return available_; }

 private:
  bool available_;
};

}  // namespace velmora::testing
