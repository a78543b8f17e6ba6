#include "export_run.h"

#include <optional>

#include "file_stream.h"
#include "progress_tracking.h"
#include "stretch_output.h"

namespace velmora {

Failure OpenMailbox(platform::FileSystem& files, const char* path, Mailbox* mailbox) {
  platform::Error error = files.Open(path, platform::OpenMode::kRead, &mailbox->file);
  if (error.ok()) error = mailbox->file->Identify(&mailbox->id);
  if (error.ok()) error = mailbox->file->Size(&mailbox->size);
  if (error.ok()) error = mailbox->file->GetPermissions(&mailbox->permissions);
  if (!error.ok()) return {ExportError::kMailboxOpen, path, std::move(error)};
  return {};
}

Scanned Scan(Mailbox& mailbox, const char* path, MessageWriter& writer, InnerStarts inner,
             const ProgressCallback& progress, const MessageCounter* counter, const Outside& outside,
             std::size_t window_size) {
  FileSource source(*mailbox.file, path, mailbox.size);
  Scanned scanned;
  OutsideScan settings;
  settings.export_off_grid = outside.export_off_grid;
  settings.hidden = outside.hidden;
  std::optional<SalvageWriter> salvage;
  std::optional<StretchLister> lister;
  if (outside.salvage != nullptr) settings.stretches = &salvage.emplace(source, *outside.salvage);
  if (outside.note_stretches) settings.stretches = &lister.emplace(source, writer);
  if (counter == nullptr || !progress) {
    scanned.outcome = ScanMailbox(source, writer, inner, settings, window_size);
  } else {
    ProgressSource reporting(source, path, mailbox.size, *counter, progress);
    scanned.outcome = ScanMailbox(reporting, writer, inner, settings, window_size);
    reporting.ReportLast();
  }
  // A message cut short was ended by the scan (outcome.last_cut_short;
  // when that failed, the output's failure is the outcome).
  using Kind = ScanOutcome::Kind;
  if (scanned.outcome.kind == Kind::kReadFailed || scanned.outcome.kind == Kind::kStopped) {
    scanned.mailbox_ending = scanned.outcome.status.TakeFailure();
  } else if (scanned.outcome.kind == Kind::kComplete && source.shrank()) {
    scanned.mailbox_ending = {ExportError::kMailboxChanged, path, {}};
  }
  return scanned;
}

}  // namespace velmora
