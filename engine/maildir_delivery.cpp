#include "maildir_delivery.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "mailbox_format.h"
#include "message_digest.h"
#include "message_files_output.h"
#include "velmora/platform/system.h"

namespace velmora {
namespace {

bool IsControl(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// Tries for a name before giving up; each try takes a later time.
constexpr int kNameTries = 16;

// The mailbox is read for the identities in pieces large enough for many
// small messages, and small enough that a message larger than one costs
// little more than its own read.
constexpr std::size_t kMailboxPiece = 64 * 1024;

int DigitsFor(std::uint64_t n) {
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits < 6 ? 6 : digits;
}

// The message's bytes up to its end line, where the bytes hold one.
std::string_view UpToEndLine(std::string_view bytes) {
  if (const std::size_t end_line = bytes.find("\n.\r\n"); end_line != std::string_view::npos) {
    bytes = bytes.substr(0, end_line + 1);
  }
  return bytes;
}

}  // namespace

MaildirDelivery::MaildirDelivery(platform::FileSystem& files, std::string folder, const Protection& protection,
                                 MaildirDeliverer deliverer, std::uint64_t max_messages, platform::File* mailbox)
    : files_(files),
      folder_(std::move(folder)),
      protection_(protection),
      deliverer_(std::move(deliverer)),
      host_(HostPart(deliverer_.host)),
      info_(UnreadInfo()),
      width_(DigitsFor(max_messages)),
      tmp_(platform::JoinPath(platform::JoinPath(folder_, "tmp"), "")),
      cur_(platform::JoinPath(platform::JoinPath(folder_, "cur"), "")),
      mailbox_(mailbox) {
  later_.latest = deliverer_.clock();
  making_.time = {later_.latest, Stem(later_.latest, deliverer_.process_id)};
  placing_.time = making_.time;
  if (mailbox_ != nullptr) piece_.bytes.resize(kMailboxPiece);
}

std::string MaildirDelivery::UnreadInfo(NameRule can_hold) { return can_hold(':') ? ":2," : "!2,"; }

std::string MaildirDelivery::HostPart(const std::string& host, NameRule can_hold) {
  if (host.empty()) return "localhost";
  std::string part;
  if (can_hold('\\')) {
    // "/" and ":" cannot stand in a name part; the Maildir habit writes
    // them as octal escapes, and so control bytes (a line feed in a name
    // would break every listing of the folder).
    for (const char c : host) {
      if (c == '/' || c == ':' || IsControl(c)) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned>(static_cast<unsigned char>(c)));
        part += escape;
      } else {
        part += c;
      }
    }
    return part;
  }
  // No octal escapes where "\" separates folders: hex escapes behind "%",
  // which is escaped too, as is the info separator used there.
  for (const char c : host) {
    if (can_hold(c) && !IsControl(c) && c != '/' && c != ':' && c != '!' && c != '%') {
      part += c;
      continue;
    }
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    part += escape;
  }
  return part;
}

std::string MaildirDelivery::Stem(const platform::WallTime& time, std::uint64_t process_id) {
  // Appended piece by piece: GCC 12 takes "text" + std::string&& for an
  // overlapping copy at -O3 (-Wrestrict).
  std::string stem = std::to_string(time.seconds);
  stem += ".M";
  AppendPaddedNumber(&stem, static_cast<std::uint64_t>(time.microseconds), 6);
  stem += 'P';
  stem += std::to_string(process_id);
  stem += 'Q';
  return stem;
}

std::string MaildirDelivery::UniqueName(const platform::WallTime& time, std::uint64_t process_id,
                                        const std::string& host, std::uint64_t number, int width) {
  std::string unique = Stem(time, process_id);
  AppendPaddedNumber(&unique, number, width);
  return unique + "." + host;
}

// In place, with no formatting by printf: a Maildir export names hundreds
// of thousands of files.
void MaildirDelivery::AppendAfterStem(std::string* name, std::uint64_t number, std::string_view identity) const {
  AppendPaddedNumber(name, number, width_);
  *name += identity;
  *name += '.';
  *name += host_;
}

platform::WallTime MaildirDelivery::TimeOf(std::string_view stem) {
  // "SECONDS.MMICROSECONDS P...": digits, ".M", six digits.
  platform::WallTime time;
  std::size_t i = 0;
  for (; i < stem.size() && stem[i] >= '0' && stem[i] <= '9'; ++i) time.seconds = time.seconds * 10 + (stem[i] - '0');
  for (i += 2; i < stem.size() && stem[i] >= '0' && stem[i] <= '9'; ++i) {
    time.microseconds = time.microseconds * 10 + static_cast<std::uint32_t>(stem[i] - '0');
  }
  return time;
}

// After every time taken before, by either thread: a name made of it
// sorts after every name made so far.
void MaildirDelivery::TakeLaterTime(NameTime* name_time) {
  const std::lock_guard<std::mutex> lock(later_.mutex);
  platform::WallTime later = later_.latest;
  if (++later.microseconds == 1000000) {
    later.microseconds = 0;
    ++later.seconds;
  }
  const platform::WallTime now = deliverer_.clock();
  const bool now_is_later =
      now.seconds > later.seconds || (now.seconds == later.seconds && now.microseconds > later.microseconds);
  later_.latest = now_is_later ? now : later;
  *name_time = {later_.latest, Stem(later_.latest, deliverer_.process_id)};
}

std::string_view MaildirDelivery::IdentityIn(std::string_view name) {
  // After the stem's "Q" and the number, before the host's ".".
  const std::size_t q = name.find('Q');
  if (q == std::string_view::npos) return {};
  const std::size_t dot = name.find('.', q);
  const std::size_t v = name.find('V', q);
  if (v == std::string_view::npos || dot == std::string_view::npos || v > dot) return {};
  return name.substr(v, dot - v);
}

std::size_t MaildirDelivery::FirstBytes(std::uint64_t offset, char* bytes, std::size_t n) {
  const std::lock_guard<std::mutex> lock(piece_.mutex);
  const std::uint64_t end = piece_.begin + piece_.size;
  const bool held = offset >= piece_.begin && (offset + n <= end || (piece_.ends_mailbox && offset <= end));
  if (!held) {
    const platform::ReadResult read = mailbox_->ReadAt(offset, piece_.bytes.data(), kMailboxPiece);
    if (!read.error.ok()) {
      // Nothing kept from a failed read: the message's own bytes, as
      // many as a read of them gives.
      piece_.size = 0;
      const platform::ReadResult own = mailbox_->ReadAt(offset, bytes, n);
      return UpToEndLine({bytes, own.bytes}).size();
    }
    piece_.begin = offset;
    piece_.size = read.bytes;
    piece_.ends_mailbox = read.bytes < kMailboxPiece;
  }
  // Only what the digest takes is copied: a small message's few bytes.
  const std::size_t held_bytes =
      static_cast<std::size_t>(std::min<std::uint64_t>(n, piece_.begin + piece_.size - offset));
  const std::string_view first = UpToEndLine({piece_.bytes.data() + (offset - piece_.begin), held_bytes});
  std::memcpy(bytes, first.data(), first.size());
  return first.size();
}

void MaildirDelivery::MakeIdentity(std::uint64_t offset, char (&text)[48]) {
  // The first bytes of the message as stored, up to its end line: enough to
  // tell it from any other message that an export could leave at that
  // offset of a mailbox.
  constexpr std::size_t kLooked = 4096;
  char first_bytes[kLooked];
  const std::string_view bytes(first_bytes, FirstBytes(offset, first_bytes, kLooked));
  const std::uint64_t digest = DigestOn(kDigestStart, bytes);
  // "V", the offset in hex, "H", the digest in 16 hex digits; without
  // printf, which cost a one-line message more than its copy.
  char* at = text;
  *at++ = 'V';
  at = std::to_chars(at, std::end(text), offset, 16).ptr;
  *at++ = 'H';
  char digits[16];
  const char* const digits_end = std::to_chars(std::begin(digits), std::end(digits), digest, 16).ptr;
  at = std::fill_n(at, std::end(digits) - digits_end, '0');
  at = std::copy(static_cast<const char*>(digits), digits_end, at);
  *at = '\0';
}

void MaildirDelivery::ListDelivered() {
  for (const char* folder : {"cur", "new"}) {
    std::vector<platform::FolderEntry> entries;
    if (!files_.ListFolder(platform::JoinPath(folder_, folder), &entries).ok()) continue;
    for (const platform::FolderEntry& entry : entries) {
      if (const std::string_view identity = IdentityIn(entry.name); !identity.empty())
        making_.delivered.emplace(identity);
    }
  }
}

Status MaildirDelivery::Create(std::uint64_t number, std::uint64_t mailbox_offset,
                               std::unique_ptr<platform::File>* file, std::string* path, std::string* message_path) {
  char identity[48] = "";
  if (mailbox_ != nullptr) {
    std::call_once(making_.listed, [this] { ListDelivered(); });
    MakeIdentity(mailbox_offset, identity);
  }
  std::string unique;
  for (int attempt = 0;; ++attempt) {
    {
      const std::lock_guard<std::mutex> lock(later_.mutex);
      unique.assign(making_.time.stem);
    }
    AppendAfterStem(&unique, number, identity);
    path->assign(tmp_);
    *path += unique;
    platform::Error error = making_.tmp_folder.Open(files_, folder_, "tmp");
    if (error.ok()) error = making_.tmp_folder->CreateNew(unique, file, protection_.file_limit);
    if (error.ok()) {
      *message_path = *path;
      return {};
    }
    if (!platform::AlreadyExists(error) || attempt + 1 == kNameTries) {
      return Failure{ExportError::kOutputOpen, *path, std::move(error)};
    }
    TakeLaterTime(&making_.time);
  }
}

// Delivered once it has its name in cur/; a name taken there (by another
// run) is never replaced. The name in cur/ is the one in tmp/, but for its
// stem: the latest of any name placed before, so that the names sort in
// the order of the messages though their files were made in any order.
// Each name taken in cur/ makes a later time.
Status MaildirDelivery::Place(const std::string& path, const std::string& message_path) {
  placing_.tmp_name.assign(path, tmp_.size());
  // Delivered by an earlier export: not again.
  // (No name is made to look one up in a Maildir that holds none.)
  if (const std::string_view identity = making_.delivered.empty() ? std::string_view() : IdentityIn(placing_.tmp_name);
      !identity.empty() && making_.delivered.count(std::string(identity)) > 0) {
    ++placing_.already_there;
    Abandon(path, message_path);
    return {};
  }
  // The stem ends at the name's first "Q": only digits, ".M" and "P" stand before it.
  const std::size_t after_stem = placing_.tmp_name.find('Q') + 1;
  if (const std::string_view stem(placing_.tmp_name.data(), after_stem); stem != placing_.time.stem) {
    const platform::WallTime made = TimeOf(stem);
    const platform::WallTime& latest = placing_.time.time;
    if (made.seconds > latest.seconds || (made.seconds == latest.seconds && made.microseconds > latest.microseconds)) {
      placing_.time = {made, std::string(stem)};
    }
  }
  for (int attempt = 0;; ++attempt) {
    placing_.cur_name.assign(placing_.time.stem);
    placing_.cur_name.append(placing_.tmp_name, after_stem);
    placing_.cur_name += info_;
    platform::Error error = placing_.cur_folder.Open(files_, folder_, "cur");
    if (error.ok()) {
      error = making_.tmp_folder->RenameNoReplace(placing_.tmp_name, *placing_.cur_folder, placing_.cur_name);
    }
    if (error.ok()) return {};
    if (!platform::AlreadyExists(error) || attempt + 1 == kNameTries) {
      Abandon(path, message_path);
      return Failure{ExportError::kOutputWrite, cur_ + placing_.cur_name, std::move(error)};
    }
    TakeLaterTime(&placing_.time);
  }
}

void MaildirDelivery::Abandon(const std::string& path, const std::string& /*message_path*/) {
  static_cast<void>(making_.tmp_folder->RemoveFile(path.substr(tmp_.size())));
}

std::unique_ptr<FormatOutput> MakeMaildirOutput(const ExportRun& run) {
  static constexpr const char* kFolders[] = {"", "cur", "new", "tmp"};
  MaildirDeliverer deliverer{platform::Now, platform::ProcessId(), platform::HostName()};
  // Messages off the grid may lie closer together than blocks.
  const std::uint64_t most_messages = run.mailbox.size / (run.options.deep ? kEndLineSize : kBlockSize) + 1;
  auto maildir = std::make_unique<MaildirDelivery>(run.files, run.output_path, run.protection, std::move(deliverer),
                                                   most_messages, run.mailbox.file.get());
  return MakeMessageFilesOutput(run, std::move(maildir), kFolders, LineEnds::kLf);
}

}  // namespace velmora
