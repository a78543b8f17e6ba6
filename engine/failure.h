// What went wrong inside an export, on its way to an ExportResult, and the
// answer every step of an export returns.
#pragma once

#include <memory>
#include <string>

#include "velmora/platform/error.h"
#include "velmora/result.h"

namespace velmora {

struct Failure {
  ExportError kind = ExportError::kNone;
  std::string path;       // the file it concerns
  platform::Error error;  // the system's, for the kinds the system explains

  bool failed() const { return kind != ExportError::kNone; }
};

// OK, or what ended the export: a failure, or a stop that was asked for
// (kind kStopped, which is no failure of any file). OK is a null pointer,
// so the answer of a call that went well costs nothing to make or to drop.
class [[nodiscard]] Status {
 public:
  Status() = default;
  // A failure; one that has not failed (kind kNone) is OK.
  Status(Failure failure)  // NOLINT: a Failure is an answer of its own
      : failure_(failure.failed() ? std::make_unique<Failure>(std::move(failure)) : nullptr) {}
  static Status Stopped(std::string path) { return Failure{ExportError::kStopped, std::move(path), {}}; }

  bool ok() const { return failure_ == nullptr; }
  bool stopped() const { return failure_ != nullptr && failure_->kind == ExportError::kStopped; }
  // What ended the export; an empty Failure when ok().
  const Failure& failure() const { return failure_ ? *failure_ : kNoFailure; }
  Failure TakeFailure() { return failure_ ? std::move(*failure_) : Failure{}; }

 private:
  static inline const Failure kNoFailure{};
  std::unique_ptr<Failure> failure_;
};

}  // namespace velmora
