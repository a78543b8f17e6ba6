// How an export runs: its format, what it exports besides the block scan,
// its progress reports and the files no output may overwrite.
#pragma once

#include <memory>
#include <string>

#include "velmora/formats.h"
#include "velmora/progress.h"

namespace velmora::platform {
class FileSystem;
}  // namespace velmora::platform

namespace velmora {

// Files that no output may overwrite, besides the mailbox being exported:
// the other mailboxes of a batch. Each file is identified once, when it is
// added, so that every export of a batch checks its outputs against all of
// them without looking at their names again. Copies share one set.
class ProtectedFiles {
 public:
  class Identities;  // the engine's own

  ProtectedFiles();
  // Identifies the file that path names now (through file_system; null:
  // the system's). A path that names nothing is left out: there is nothing
  // there to overwrite.
  void Add(const std::string& path, platform::FileSystem* file_system = nullptr);
  const Identities& identities() const { return *identities_; }

 private:
  std::shared_ptr<Identities> identities_;
};

// What a user chooses for an export, in whichever front end: the
// console's options and the dialog's fixed ones are these, so a choice
// added here reaches every front end the same way.
struct ExportChoices {
  Format format = Format::kClassic;
  // Every format but the classic one takes a message start found at a line
  // start inside the message before it for a line of that message, and
  // skips it (docs/formats.md). With every_start, each start is exported,
  // as the classic format always does.
  bool every_start = false;
  // Classic format: count ExportStats::misread_messages, which costs one
  // more look at the exported text (a few per cent of the export's time).
  bool count_misread = false;
  // Also export the messages found off the block grid, each where it lies
  // in mailbox order; what the block scan exports stays the same.
  bool deep = false;
  // When not empty: a file written with every stretch outside every
  // message that holds data, as stored, each behind a line naming it
  // (docs/formats.md). Made as any output is, with the same checks; it may
  // not be the output itself.
  std::string salvage_path;
};

// The choices and what the caller adds to them.
struct ExportOptions : ExportChoices {
  ExportOptions() = default;
  // choices, opening files through files (null: the system's).
  explicit ExportOptions(const ExportChoices& choices, platform::FileSystem* files = nullptr)
      : ExportChoices(choices), file_system(files) {}

  ProgressCallback progress;  // may be empty
  // When not empty: the folders missing above dst_path are made (before
  // the output is touched), allowing no more than the mailbox, as the
  // output's own are: a batch's outputs under the output folder this names.
  // That folder is made by its path, as it was named; each one under it is
  // made and opened from the one above it, never through a link
  // (platform::MakeFoldersBelow).
  std::string make_folders_below;
  ProtectedFiles protected_files;
  // Where files are opened; null: the system's. Tests pass one that fails
  // on purpose. Must outlive the call.
  platform::FileSystem* file_system = nullptr;
};

}  // namespace velmora
