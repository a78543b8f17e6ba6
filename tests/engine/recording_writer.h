// A writer at the end of a chain that writes down every call it gets, for
// tests of the writers that stand in front of others.
#pragma once

#include <cstdint>
#include <string>

#include "message_writer.h"

namespace velmora {

// Writes down every call; data as "[bytes]", adjacent data joined (how the
// bytes are cut into calls is not the writer's business). Fails the
// BeginMessage numbered fail_at (from 1), when set.
class Recorder final : public FinalWriter {
 public:
  explicit Recorder(int fail_at = 0) : fail_at_(fail_at) {}
  Status BeginMessage(std::uint64_t offset) override {
    Close();
    // Appended piece by piece: GCC 12 takes "text" + std::string&& for an
    // overlapping copy at -O3 (-Wrestrict).
    log_ += 'B';
    log_ += std::to_string(offset);
    log_ += ' ';
    if (++begun_ != fail_at_) return {};
    std::string failed = "message ";
    failed += std::to_string(begun_);
    return Failure{ExportError::kOutputOpen, failed, {}};
  }
  Status Append(const char* data, std::size_t n) override {
    if (!in_data_) log_ += "[";
    in_data_ = true;
    log_.append(data, n);
    return {};
  }
  Status EndMessage(bool terminated) override {
    Close();
    log_ += terminated ? "E " : "e ";
    return {};
  }
  void NoteInnerStart(bool at_line_start) override {
    Close();
    log_ += at_line_start ? "I " : "i ";
  }
  void NoteOffGrid() override {
    Close();
    log_ += "O ";
  }
  void NoteStretch(const StretchInfo& stretch) override {
    Close();
    log_ += 'S';
    log_ += std::to_string(stretch.offset);
    log_ += '+';
    log_ += std::to_string(stretch.size);
    log_ += stretch.left_over ? 'l' : 'u';
    log_ += stretch.holds_start ? 'p' : '-';
    log_ += stretch.first_line;
    log_ += ' ';
  }
  std::string log() {
    Close();
    return log_;
  }

 private:
  void Close() {
    if (in_data_) log_ += "] ";
    in_data_ = false;
  }
  int fail_at_;
  int begun_ = 0;
  bool in_data_ = false;
  std::string log_;
};

}  // namespace velmora
