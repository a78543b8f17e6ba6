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

Status EmlWriter::BeginMessage(std::uint64_t /*mailbox_offset*/) {
  path_ = platform::JoinPath(folder_, FileName(++count_));
  headers_.Reset();
  if (Failure failure = OpenOutputFile(files_, path_, keep_, &file_); failure.failed()) return failure;
  sink_.Attach(file_.get(), path_);
  return {};
}

Status EmlWriter::Append(const char* data, std::size_t n) {
  headers_.Feed(data, n);
  return out_.Append(data, n);
}

Status EmlWriter::EndMessage(bool /*terminated*/) {
  return FinishMessageFile(*file_, headers_.text(), path_, out_.Flush().TakeFailure());
}

void EmlWriter::Abandon() {
  if (file_) static_cast<void>(file_->Close());
}

}  // namespace velmora
