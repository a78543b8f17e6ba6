// An eml folder exported into again. Its files are numbered, not named
// after their messages: an export into a folder holding another mailbox's
// export would replace some of its files and leave the rest beside its own.
// So before anything is written the folder is checked. It may hold only
// regular files under the names the export gives (00001.eml, ...), each
// holding, byte for byte, what this export writes for one of its messages
// (the highest-numbered one may hold the start of one: an export cut
// short), none numbered past this export's last message. Anything else is
// refused (kOutputNotOwn, naming the first file found wanting) and the
// folder is left as it is. Messages may come out under other numbers than
// before (--deep finds more): each file's text is written again at its new
// number, so nothing of the folder is lost. A file that holds already what
// the export writes at its name is left as it is (EmlFolder::KeepSame).
//
// The files are read and their digests (message_digest.h) compared with
// those of the texts a scan of the mailbox makes, with the export's own
// options and the writers that stand in front of its files; the scan ends
// once every file is accounted for.
#pragma once

#include <memory>
#include <vector>

#include "eml_folder.h"
#include "export_run.h"
#include "failure.h"
#include "format_output.h"

namespace velmora {

// Checks the eml folder at run.output_path, missing, empty or not. On
// success (*same)[n] tells that file n holds already what the export
// writes for message n. Fails with kOutputNotOwn for a file no earlier
// export of this mailbox wrote, kOutputInUse while another export writes
// the folder, kOutputOpen when the folder or a file cannot be read, and as
// the export's scan would for the mailbox (kMailboxRead, kStopped).
Failure CheckEmlFolder(const ExportRun& run, std::vector<bool>* same);

// output (the eml output over folder) opened only once its folder passed
// CheckEmlFolder, which tells folder the files to keep.
std::unique_ptr<FormatOutput> CheckedEmlOutput(const ExportRun& run, EmlFolder& folder,
                                               std::unique_ptr<FormatOutput> output);

}  // namespace velmora
