// One file per message in a folder: 00001.eml, 00002.eml, ... in the order
// the scan finds them (more digits once there are more than 99999). Each
// holds the message's text as the classic format writes it, and takes the
// message's date as its modification time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format_output.h"
#include "message_files.h"
#include "output_file.h"

namespace velmora {

// Each file is made new, by an exclusive create that follows no link and
// opens no FIFO. Where the name is taken, the file is written under a
// temporary name in the folder (".00001.eml.tmp") and then renamed to its
// own, replacing what stood there: a file, a link (never followed), a FIFO
// (never opened). A name that cannot be replaced (a folder), or that is the
// mailbox or another protected file, is a failure naming it. A file cut
// short, by a failure or a stop, replaces nothing: made under a temporary
// name, it is removed, and what stood at its name stays as it was.
class EmlFolder final : public MessageFileDestination {
 public:
  // The folder must exist. files and protection must outlive the destination.
  EmlFolder(platform::FileSystem& files, std::string folder, const Protection& protection);

  Status Create(std::uint64_t number, std::uint64_t mailbox_offset, std::unique_ptr<platform::File>* file,
                std::string* path, std::string* message_path) override;
  Status Place(const std::string& path, const std::string& message_path) override;
  // Made at its own name, the file keeps it; made under a temporary one, it
  // is removed (kept_path()).
  Status PlaceCut(const std::string& path, const std::string& message_path) override;
  // As PlaceCut: a file made at its own name keeps what was written of it.
  void Abandon(const std::string& path, const std::string& message_path) override;
  void Discard(const std::string& path, const std::string& message_path) override;

  // The path of the last message file that a file cut short did not
  // replace, left as it was before the export; empty when there is none.
  std::string kept_path() const override { return placing_.kept_path; }

  // Once the folder was checked (eml_rerun.h): same[n] tells that file n
  // holds already what the export writes for message n, and is left as it is.
  void KeepSame(std::vector<bool> same) { placing_.same = std::move(same); }
  // The files left as they were since they held their message already.
  std::uint64_t already_there() const override { return placing_.already_there; }

  static std::string FileName(std::uint64_t number);
  // The number of a name FileName gives (12 for "00012.eml"), or 0 for any
  // other name.
  static std::uint64_t NumberOf(std::string_view name);
  // Whether name is one of the temporary names a message file is written
  // under while its own is taken (".00001.eml.tmp", ".00001.eml.3.tmp").
  static bool IsTemporaryName(std::string_view name);

 private:
  // Create runs on the threads that make the files, several at once; Place,
  // PlaceCut, Abandon and Discard on one thread at a time, in the order of
  // the messages (Placing is theirs). The folder is opened by the first
  // file made.
  struct Placing {
    std::string kept_path;
    std::vector<bool> same;  // KeepSame's, before the export
    std::uint64_t already_there = 0;
  };

  // Set once made, read by every thread.
  platform::FileSystem& files_;
  const std::string folder_;
  const std::string prefix_;  // the folder with the separator behind it
  const Protection& protection_;
  FolderOnce folder_open_;
  Placing placing_;
};

// The eml format's output: run's output folder, made when missing, with a
// file per message as the classic format writes it.
std::unique_ptr<FormatOutput> MakeEmlOutput(const ExportRun& run);

}  // namespace velmora
