#include "maildir_writer.h"

#include <cstdio>
#include <cstring>

namespace velmora {
namespace {

// Tries for a name before giving up; each try takes a later time.
constexpr int kNameTries = 16;

int DigitsFor(std::uint64_t n) {
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits < 6 ? 6 : digits;
}

}  // namespace

MaildirWriter::MaildirWriter(platform::FileSystem& files, std::string folder, const KeptFiles& keep,
                             MaildirDeliverer deliverer, std::uint64_t max_messages)
    : files_(files),
      folder_(std::move(folder)),
      keep_(keep),
      deliverer_(std::move(deliverer)),
      time_(deliverer_.clock()),
      host_(HostPart(deliverer_.host)),
      info_(UnreadInfo()),
      width_(DigitsFor(max_messages)),
      out_(sink_, 64 * 1024) {}

std::string MaildirWriter::UnreadInfo(NameRule can_hold) { return can_hold(':') ? ":2," : "!2,"; }

std::string MaildirWriter::HostPart(const std::string& host, NameRule can_hold) {
  if (host.empty()) return "localhost";
  std::string part;
  if (can_hold('\\')) {
    // "/" and ":" cannot stand in a name part; the Maildir habit writes
    // them as octal escapes.
    for (const char c : host) {
      if (c == '/')
        part += "\\057";
      else if (c == ':')
        part += "\\072";
      else
        part += c;
    }
    return part;
  }
  // No octal escapes where "\" separates folders: hex escapes behind "%",
  // which is escaped too, as is the info separator used there.
  for (const char c : host) {
    if (can_hold(c) && c != '/' && c != ':' && c != '!' && c != '%') {
      part += c;
      continue;
    }
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    part += escape;
  }
  return part;
}

std::string MaildirWriter::UniqueName(const platform::WallTime& time, std::uint64_t process_id, const std::string& host,
                                      std::uint64_t number, int width) {
  char unique[96];
  std::snprintf(unique, sizeof unique, "%lld.M%06uP%lluQ%0*llu.", static_cast<long long>(time.seconds),
                static_cast<unsigned>(time.microseconds), static_cast<unsigned long long>(process_id), width,
                static_cast<unsigned long long>(number));
  return unique + host;
}

std::string MaildirWriter::NextName() const { return UniqueName(time_, deliverer_.process_id, host_, count_, width_); }

void MaildirWriter::TakeLaterTime() {
  platform::WallTime later = time_;
  if (++later.microseconds == 1000000) {
    later.microseconds = 0;
    ++later.seconds;
  }
  const platform::WallTime now = deliverer_.clock();
  const bool now_is_later =
      now.seconds > later.seconds || (now.seconds == later.seconds && now.microseconds > later.microseconds);
  time_ = now_is_later ? now : later;
}

Status MaildirWriter::BeginMessage(std::uint64_t /*mailbox_offset*/) {
  ++count_;
  headers_.Reset();
  held_cr_ = false;
  for (int attempt = 0;; ++attempt) {
    tmp_path_ = platform::JoinPath(platform::JoinPath(folder_, "tmp"), NextName());
    Failure failure = OpenOutputFile(files_, tmp_path_, keep_, &file_, OutputOpen::kCreateNew);
    if (!failure.failed()) break;
    if (!platform::AlreadyExists(failure.error) || attempt + 1 == kNameTries) return failure;
    TakeLaterTime();
  }
  sink_.Attach(file_.get(), tmp_path_);
  return {};
}

// CR LF becomes LF; a CR not followed by LF stays.
Status MaildirWriter::WriteLf(const char* p, std::size_t n) {
  while (n > 0) {
    if (held_cr_) {
      held_cr_ = false;
      if (*p != '\n') {
        if (Status status = out_.Append("\r", 1); !status.ok()) return status;
      }
    }
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', n));
    const std::size_t run = cr == nullptr ? n : static_cast<std::size_t>(cr - p);
    if (Status status = out_.Append(p, run); !status.ok()) return status;
    if (cr == nullptr) break;
    held_cr_ = true;
    p += run + 1;
    n -= run + 1;
  }
  return {};
}

Status MaildirWriter::Append(const char* data, std::size_t n) {
  headers_.Feed(data, n);
  return WriteLf(data, n);
}

Status MaildirWriter::EndMessage(bool /*terminated*/) {
  const std::string& tmp = tmp_path_;
  Status written = held_cr_ ? out_.Append("\r", 1) : Status();
  if (written.ok()) written = out_.Flush();
  held_cr_ = false;
  Failure failure = FinishMessageFile(*file_, headers_.text(), tmp, written.TakeFailure());
  file_.reset();
  if (failure.failed()) {
    static_cast<void>(files_.RemoveFile(tmp));
    return failure;
  }
  // Delivered once it has its name in cur/; a name taken there (by another
  // run) is never replaced.
  for (int attempt = 0;; ++attempt) {
    const std::string cur = platform::JoinPath(platform::JoinPath(folder_, "cur"), NextName() + info_);
    platform::Error error = files_.RenameNoReplace(tmp, cur);
    if (error.ok()) return {};
    if (!platform::AlreadyExists(error) || attempt + 1 == kNameTries) {
      static_cast<void>(files_.RemoveFile(tmp));
      return Failure{ExportError::kOutputWrite, cur, std::move(error)};
    }
    TakeLaterTime();
  }
}

void MaildirWriter::Abandon() {
  if (!file_) return;
  static_cast<void>(file_->Close());
  file_.reset();
  static_cast<void>(files_.RemoveFile(tmp_path_));
}

}  // namespace velmora
