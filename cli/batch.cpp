#include "batch.h"

#include <cstdio>
#include <ostream>
#include <set>

#include "cli.h"
#include "export_runner.h"
#include "progress_line.h"
#include "summary.h"
#include "velmora/core/export_checks.h"
#include "velmora/core/extension.h"
#include "velmora/core/failure_text.h"
#include "velmora/core/texts.h"
#include "velmora/platform/file_system.h"
#include "velmora/platform/paths.h"
#include "visible_text.h"

namespace velmora::cli {
namespace {

class Planner {
 public:
  // output_folder and files must outlive the planner.
  Planner(Format format, const std::string& output_folder, platform::FileSystem& files)
      : format_(format), output_folder_(output_folder), files_(files) {}

  void AddPath(const std::string& path) {
    if (files_.IsFolder(path)) {
      Walk(path, "");
    } else {
      // A named file is taken whatever its name; a missing one is reported
      // when its export fails.
      Add(path, platform::BaseName(path));
    }
  }

  std::vector<BatchItem> TakeItems() { return std::move(items_); }

 private:
  void Walk(const std::string& folder, const std::string& relative) {
    std::vector<platform::FolderEntry> entries;
    // What was listed before a failure is still walked.
    if (const platform::Error error = files_.ListFolder(folder, &entries); !error.ok()) {
      items_.push_back({folder, "", error.text()});
    }
    for (const platform::FolderEntry& entry : entries) {
      const std::string path = platform::JoinPath(folder, entry.name);
      const std::string below = platform::JoinPath(relative, entry.name);
      // An entry that cannot be looked at may be a mailbox or a folder of
      // them: never skipped in silence.
      if (entry.kind == platform::FolderEntry::Kind::kUnexamined) {
        items_.push_back({path, "", entry.error.text()});
      } else if (entry.kind == platform::FolderEntry::Kind::kFolder) {
        Walk(path, below);
      } else if (entry.kind == platform::FolderEntry::Kind::kFile && HasMailboxExtension(entry.name)) {
        Add(path, below);
      } else if (entry.kind == platform::FolderEntry::Kind::kOther && HasMailboxExtension(entry.name)) {
        // Named as a mailbox, but nothing to read (a FIFO, a link to
        // nothing, perhaps a disk not mounted): a failure, not a skip.
        items_.push_back({path, "", entry.error.text()});
      }
    }
  }

  void Add(const std::string& mailbox, const std::string& relative) {
    // The same mailbox reached twice (named twice, or a folder and a file
    // in it) is exported once.
    platform::FileId id;
    if (files_.IdentifyPath(mailbox, &id).ok() && !seen_.insert(id).second) return;
    BatchItem item{mailbox, "", ""};
    item.output = output_folder_.empty() ? DerivedOutputName(mailbox, format_)
                                         : platform::JoinPath(output_folder_, DerivedOutputName(relative, format_));
    // Names are compared as the file system compares them: where it ignores
    // case, "one/Box.mbx" and "two/box.mbx" would write one output.
    if (NamesTheMailbox(mailbox, item.output, &files_)) {
      item.problem = TextWith(TextId::kBatchOutputIsMailbox, {item.output});
    } else if (!outputs_.insert(platform::NameKey(item.output)).second) {
      item.problem = TextWith(TextId::kBatchOutputTaken, {item.output});
    }
    items_.push_back(std::move(item));
  }

  Format format_;
  const std::string& output_folder_;
  platform::FileSystem& files_;
  std::vector<BatchItem> items_;
  std::set<platform::FileId> seen_;
  std::set<std::string> outputs_;
};

}  // namespace

std::vector<BatchItem> PlanBatch(const std::vector<std::string>& paths, Format format, const std::string& output_folder,
                                 platform::FileSystem& files) {
  Planner planner(format, output_folder, files);
  for (const std::string& path : paths) planner.AddPath(path);
  return planner.TakeItems();
}

int RunBatch(const Options& options, platform::FileSystem& files, std::ostream& err, ProgressLine* progress,
             const std::function<int()>& stop) {
  const std::vector<BatchItem> items = PlanBatch(options.paths, options.format, options.output_folder, files);
  ExportOptions export_options = ExportOptions(options, &files);
  // The folders under OUTDIR are made as private as each mailbox.
  export_options.make_folders_below = options.output_folder;
  for (const BatchItem& item : items) export_options.protected_files.Add(item.mailbox, &files);

  std::size_t failed = 0;
  std::size_t exported = 0;
  std::uint64_t left_out = 0;  // messages found off the grid and not exported, in all
  bool stopped = false;
  for (std::size_t i = 0; i < items.size() && !stopped; ++i) {
    const BatchItem& item = items[i];
    char position[48];  // "[2/5] "
    std::snprintf(position, sizeof position, "[%zu/%zu] ", i + 1, items.size());
    std::string problem = item.problem;
    ExportResult result;
    if (problem.empty()) {
      result = ExportShowingProgress(item.mailbox, item.output, export_options, progress,
                                     std::string(position) + item.mailbox, stop);
      stopped = result.stopped() || (stop && stop() != 0);
      if (!result.ok() && !result.stopped() && !Interrupted(result)) problem = FailureLine(result);
    }
    if (result.stopped() || Interrupted(result)) {
      ReportLine(err, std::string(position) + item.mailbox + ": " + StoppedLine(result, item.output));
    } else if (!problem.empty()) {
      ++failed;
      ReportLine(err, std::string(position) + item.mailbox + ": " + TextWith(TextId::kBatchFailed, {problem}));
    } else {
      ++exported;
      left_out += LeftOut(result.stats, options.deep);
      if (!options.quiet) {
        ReportLine(err, std::string(position) + item.mailbox + ": " +
                            Summary(result.stats, item.output, options.deep, "", false));
        if (const std::string warning = MisreadWarning(result.stats); !warning.empty()) {
          ReportLine(err, std::string(position) + item.mailbox + ": " + warning);
        }
      }
    }
  }
  if (!options.quiet || failed > 0 || stopped) {
    std::string total = TextWith(items.size() == 1 ? TextId::kBatchTotalOne : TextId::kBatchTotalMany,
                                 {std::to_string(exported), std::to_string(items.size())});
    if (failed > 0) total += TextWith(TextId::kBatchTotalFailed, {std::to_string(failed)});
    if (stopped) total += Text(TextId::kBatchTotalStopped);
    if (left_out > 0) {
      total += TextWith(left_out == 1 ? TextId::kBatchTotalLeftOutOne : TextId::kBatchTotalLeftOutMany,
                        {std::to_string(left_out)});
    }
    err << kProgram << ": " << total << "\n";
  }
  if (failed > 0 || stopped) return kExitFailure;
  return left_out > 0 ? kExitLeftOut : kExitSuccess;
}

}  // namespace velmora::cli
