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

int MaildirWriter::Fail(ExportError kind, const std::string& path, platform::Error error) {
  failure_ = {kind, path, std::move(error)};
  return kFileFailed;
}

int MaildirWriter::BeginMessage(std::uint64_t /*mailbox_offset*/) {
  ++count_;
  headers_.Reset();
  held_cr_ = false;
  for (int attempt = 0;; ++attempt) {
    tmp_path_ = platform::JoinPath(platform::JoinPath(folder_, "tmp"), NextName());
    failure_ = OpenOutputFile(files_, tmp_path_, keep_, &file_, OutputOpen::kCreateNew);
    if (!failure_.failed()) break;
    if (!platform::AlreadyExists(failure_.error) || attempt + 1 == kNameTries) return kFileFailed;
    TakeLaterTime();
  }
  sink_.Attach(file_.get());
  return 0;
}

// CR LF becomes LF; a CR not followed by LF stays.
int MaildirWriter::WriteLf(const char* p, std::size_t n) {
  while (n > 0) {
    if (held_cr_) {
      held_cr_ = false;
      if (*p != '\n' && out_.Append("\r", 1) != 0) return kFileFailed;
    }
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', n));
    const std::size_t run = cr == nullptr ? n : static_cast<std::size_t>(cr - p);
    if (out_.Append(p, run) != 0) return kFileFailed;
    if (cr == nullptr) break;
    held_cr_ = true;
    p += run + 1;
    n -= run + 1;
  }
  return 0;
}

int MaildirWriter::Append(const char* data, std::size_t n) {
  headers_.Feed(data, n);
  if (WriteLf(data, n) != 0) {
    return Fail(ExportError::kOutputWrite, tmp_path_, sink_.error());
  }
  return 0;
}

int MaildirWriter::EndMessage(bool /*terminated*/) {
  const std::string& tmp = tmp_path_;
  Failure failure;
  if ((held_cr_ && out_.Append("\r", 1) != 0) || out_.Flush() != 0) {
    failure = {ExportError::kOutputWrite, tmp, sink_.error()};
  }
  held_cr_ = false;
  failure = FinishMessageFile(*file_, headers_.text(), tmp, std::move(failure));
  file_.reset();
  if (failure.failed()) {
    static_cast<void>(files_.RemoveFile(tmp));
    failure_ = std::move(failure);
    return kFileFailed;
  }
  // Delivered once it has its name in cur/; a name taken there (by another
  // run) is never replaced.
  for (int attempt = 0;; ++attempt) {
    const std::string cur = platform::JoinPath(platform::JoinPath(folder_, "cur"), NextName() + info_);
    platform::Error error = files_.RenameNoReplace(tmp, cur);
    if (error.ok()) return 0;
    if (!platform::AlreadyExists(error) || attempt + 1 == kNameTries) {
      static_cast<void>(files_.RemoveFile(tmp));
      return Fail(ExportError::kOutputWrite, cur, std::move(error));
    }
    TakeLaterTime();
  }
}

int MaildirWriter::DeliverCutShort() { return file_ ? EndMessage(false) : 0; }

void MaildirWriter::Abandon() {
  if (!file_) return;
  static_cast<void>(file_->Close());
  file_.reset();
  static_cast<void>(files_.RemoveFile(tmp_path_));
}

}  // namespace velmora
