// A writer at the end of a chain that writes down every call it gets, for
// tests of the writers that stand in front of others.
#pragma once

#include <cstdint>
#include <string>

#include "message_writer.h"

namespace velmora {

// Writes down every call; data as "[bytes]", adjacent data joined (how the
// bytes are cut into calls is not the writer's business). Fails the
// BeginMessage numbered fail_at (from 1), when set; takes bodies as
// summaries when asked to.
class Recorder final : public FinalWriter {
 public:
  explicit Recorder(int fail_at = 0, bool summarizes_body = false)
      : fail_at_(fail_at), summarizes_body_(summarizes_body) {}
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
    if (!in_data_) Close();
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
  bool SummarizesBody() const override { return summarizes_body_; }
  // Adjacent summaries joined too, as "K<size>" and "f" when they tell of
  // a From line.
  Status SkipBody(std::uint64_t size, bool from_line) override {
    if (!in_skip_) Close();
    in_skip_ = true;
    skipped_ += size;
    skipped_from_line_ = from_line;
    return {};
  }
  void NoteInnerStart(bool at_line_start) override {
    Close();
    log_ += at_line_start ? "I " : "i ";
  }
  void NoteOffGrid(bool behind_cut) override {
    Close();
    log_ += behind_cut ? "C " : "O ";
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
    if (in_skip_) {
      log_ += 'K';
      log_ += std::to_string(skipped_);
      log_ += skipped_from_line_ ? "f " : "- ";
    }
    in_skip_ = false;
    skipped_ = 0;
  }
  int fail_at_;
  bool summarizes_body_;
  int begun_ = 0;
  bool in_data_ = false;
  bool in_skip_ = false;
  std::uint64_t skipped_ = 0;
  bool skipped_from_line_ = false;
  std::string log_;
};

}  // namespace velmora
