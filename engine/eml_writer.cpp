#include "eml_writer.h"

#include <cstdio>

#include "velmora/platform/paths.h"

namespace velmora {

EmlWriter::EmlWriter(platform::FileSystem& files, std::string folder, const KeptFiles& keep)
    : files_(files), folder_(std::move(folder)), keep_(keep), out_(sink_, 64 * 1024) {}

std::string EmlWriter::FileName(std::uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "%05llu.eml", static_cast<unsigned long long>(number));
  return name;
}

int EmlWriter::Fail(ExportError kind, platform::Error error) {
  failure_ = {kind, path_, std::move(error)};
  return kFileFailed;
}

int EmlWriter::BeginMessage(std::uint64_t /*mailbox_offset*/) {
  path_ = platform::JoinPath(folder_, FileName(++count_));
  headers_.Reset();
  failure_ = OpenOutputFile(files_, path_, keep_, &file_);
  if (failure_.failed()) return kFileFailed;
  sink_.Attach(file_.get());
  return 0;
}

int EmlWriter::Append(const char* data, std::size_t n) {
  headers_.Feed(data, n);
  if (out_.Append(data, n) != 0) return Fail(ExportError::kOutputWrite, sink_.error());
  return 0;
}

int EmlWriter::EndMessage(bool /*terminated*/) {
  Failure failure;
  if (out_.Flush() != 0) failure = {ExportError::kOutputWrite, path_, sink_.error()};
  failure_ = FinishMessageFile(*file_, headers_.text(), path_, std::move(failure));
  return failure_.failed() ? kFileFailed : 0;
}

void EmlWriter::Abandon() {
  if (file_) static_cast<void>(file_->Close());
}

}  // namespace velmora
