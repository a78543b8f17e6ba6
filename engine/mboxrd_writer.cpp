#include "mboxrd_writer.h"

#include <cstring>

#include "file_output.h"
#include "mail_date.h"
#include "output_buffer.h"

namespace velmora {

void WriteMboxrdSeparator(std::string_view headers, std::string* out) {
  out->assign("From ");
  AppendEnvelopeSender(headers, out);
  char date[kAsctimeRoom + 2];
  date[0] = ' ';
  std::size_t n = 1 + FormatAsctime(MessageDate(headers).value_or(0), date + 1);
  date[n++] = '\n';
  out->append(date, n);
}

std::string MboxrdSeparator(std::string_view headers) {
  std::string separator;
  WriteMboxrdSeparator(headers, &separator);
  return separator;
}

Status MboxrdWriter::BeginMessage(std::uint64_t /*mailbox_offset*/) {
  headers_.Reset();
  lines_.Begin();
  started_ = false;
  return {};
}

Status MboxrdWriter::StartOutput() {
  started_ = true;
  WriteMboxrdSeparator(headers_.text(), &separator_);
  if (Status status = out_.Append(separator_.data(), separator_.size()); !status.ok()) return status;
  return lines_.Write(headers_.text().data(), headers_.text().size());
}

Status MboxrdWriter::Append(const char* data, std::size_t n) {
  if (!started_) {
    const std::size_t taken = headers_.Feed(data, n);
    if (!headers_.complete()) return {};
    if (Status status = StartOutput(); !status.ok()) return status;
    data += taken;
    n -= taken;
  }
  return lines_.Write(data, n);
}

Status MboxrdWriter::EndMessage(bool /*terminated*/) {
  if (!started_) {
    if (Status status = StartOutput(); !status.ok()) return status;
  }
  // A line break where the text lacks its last one, then the empty line.
  if (Status status = lines_.End(); !status.ok()) return status;
  const char* ending = lines_.ends_in_lf() ? "\n" : "\n\n";
  return out_.Append(ending, std::strlen(ending));
}

std::unique_ptr<FormatOutput> MakeMboxrdOutput(const ExportRun& run) {
  return MakeFileOutput(
      run, [](OutputBuffer& out) -> std::unique_ptr<MessageWriter> { return std::make_unique<MboxrdWriter>(out); });
}

}  // namespace velmora
