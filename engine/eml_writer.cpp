#include "eml_writer.h"

#include <cstdio>

namespace velmora {

EmlWriter::EmlWriter(std::string folder, const KeptFiles& keep)
    : folder_(std::move(folder)), keep_(keep), out_(sink_, 64 * 1024) {}

std::string EmlWriter::FileName(std::uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "%05llu.eml", static_cast<unsigned long long>(number));
  return name;
}

int EmlWriter::BeginMessage(std::uint64_t /*mailbox_offset*/) {
  path_ = platform::JoinPath(folder_, FileName(++count_));
  headers_.Reset();
  return OpenOutputFile(path_.c_str(), keep_, &sink_.file);
}

int EmlWriter::Append(const char* data, std::size_t n) {
  headers_.Feed(data, n);
  return out_.Append(data, n);
}

int EmlWriter::EndMessage(bool /*terminated*/) {
  int error = out_.Flush();
  if (error == 0) {
    if (const std::optional<std::int64_t> date = MessageDate(headers_.text())) {
      error = sink_.file.SetModificationTime(*date);
    }
  }
  const int close_error = sink_.file.Close();
  return error != 0 ? error : close_error;
}

void EmlWriter::Abandon() { sink_.file.Close(); }

}  // namespace velmora
