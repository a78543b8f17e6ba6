#include "cli.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string_view>

#include "batch.h"
#include "export_runner.h"
#include "listing.h"
#include "options.h"
#include "progress_line.h"
#include "summary.h"
#include "velmora/core/export_checks.h"
#include "velmora/core/extension.h"
#include "velmora/core/messages.h"
#include "velmora/export.h"
#include "velmora/platform/file_system.h"
#include "visible_text.h"

namespace velmora::cli {
namespace {

constexpr char kUsageTop[] =
    "Usage: velmora-export [-q] [--progress] [--format FORMAT] [--every-start] [--deep] [--salvage FILE] MAILBOX "
    "[OUTPUT]\n"
    "       velmora-export --list MAILBOX\n"
    "       velmora-export --batch [-q] [--progress] [--format FORMAT] [--every-start] [--deep] [-o OUTDIR] PATH...\n"
    "       velmora-export --help | --version\n"
    "Export the mail of a Velmora mailbox file (.mbx) without the mailbox's index file (.idx).\n";

constexpr char kUsageOptions[] =
    "      --every-start\n"
    "                   also export each message start found at a line start inside a\n"
    "                   message, as classic does (the other formats take it for its body)\n"
    "      --deep       also export the messages found off the 512-byte block grid (in\n"
    "                   bytes outside every message), in mailbox order\n"
    "      --salvage FILE\n"
    "                   write each stretch of data outside every message to FILE, as\n"
    "                   stored, behind a line naming its offset and size\n"
    "  --list           list the messages found (offset, size, end, start, date, from,\n"
    "                   subject, classic) and the stretches of data outside them;\n"
    "                   write nothing\n"
    "  --batch          export each PATH: a mailbox, or a folder searched for *.mbx files\n"
    "  -o, --output-dir OUTDIR\n"
    "                   with --batch: write the outputs under OUTDIR, keeping the folders\n"
    "  -q, --quiet      print nothing after a successful export\n"
    "      --progress   show progress even when standard error is not a terminal\n"
    "  -h, --help       show this help and exit\n"
    "      --version    show the version and exit\n"
    "\n"
    "Exit status: 0 exported, 1 refused or failed (in a batch: any), 2 usage error;\n"
    "stopped by SIGINT, SIGTERM or SIGHUP: ended by that signal, once the output is closed.\n";

// text as lines of at most `width` bytes, broken at spaces.
std::string Wrapped(std::string_view text, std::size_t width) {
  std::string lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  return lines + line + "\n";
}

// The help, its formats from the engine's list of them.
std::string Usage() {
  std::string files;
  std::string folders;
  for (const FormatInfo& format : Formats()) {
    if (format.output == OutputKind::kFile) {
      files += std::string("\"") + format.extension + "\" (" + format.name + "), ";
    } else {
      folders += std::string(folders.empty() ? "" : ", ") + format.name;
    }
  }
  std::string usage = kUsageTop;
  usage += Wrapped("Without OUTPUT, the output is MAILBOX with its extension replaced: " + files +
                       "or no extension, a folder (" + folders + ").",
                   88);
  usage +=
      "An existing OUTPUT is overwritten (a Maildir is added to); a mailbox, or any existing\n"
      "file named *.mbx, is never written.\n\n";
  std::size_t name_width = 0;
  for (const FormatInfo& format : Formats()) name_width = std::max(name_width, std::strlen(format.name) + 2);
  const char* lead = "  --format FORMAT  ";
  for (const FormatInfo& format : Formats()) {
    std::string name = std::string(format.name) + ":";
    name.resize(name_width, ' ');
    usage += lead + name + format.help + "\n";
    lead = "                   ";
  }
  return usage + kUsageOptions;
}

// "standard output" or "standard error" when output is the file that
// stream is open on, else null.
const char* StandardStreamNamed(const std::string& output, platform::FileSystem& files,
                                const Environment& environment) {
  platform::FileId id;
  if (!files.IdentifyPath(output, &id).ok()) return nullptr;
  if (environment.output_file == id) return "standard output";
  if (environment.error_file == id) return "standard error";
  return nullptr;
}

int ExportOne(const Options& options, platform::FileSystem& files, std::ostream& err, ProgressLine* progress,
              const Environment& environment) {
  const std::string& source = options.paths[0];
  const std::string destination =
      options.paths.size() == 2 ? options.paths[1] : DerivedOutputName(source, options.format);
  const PathCheck check = CheckExportPaths(source, destination, &files);
  if (check != PathCheck::kOk) {
    // The dialog's sentence, and what the console can say besides.
    std::string refusal = messages::ForCheck(check);
    // Appended piece by piece: GCC 12 takes "text" + std::string&& for an
    // overlapping copy at -O3 (-Wrestrict).
    if (check == PathCheck::kMissingSource) {
      refusal.append(" ").append(source).append(source.empty() ? "" : ": ");
      refusal.append(MissingSourceReason(source, &files));
    }
    if (check == PathCheck::kSameName && options.paths.size() == 1) {
      refusal.append(" (").append(source).append(" would be its own output; name the OUTPUT)");
    } else if (check == PathCheck::kSameName) {
      refusal.append(" ").append(destination).append(": ").append(SameNameReason(source, destination));
    }
    if (check == PathCheck::kMailboxAsOutput) {
      refusal.append(" ")
          .append(destination)
          .append(": an existing mailbox file (its name ends in .mbx) is never written");
    }
    ReportLine(err, refusal);
    return kExitFailure;
  }
  // "-" reads as standard output to a console user; a file of that name
  // would appear instead, and an export reopens its output to empty it,
  // which would empty a file that standard output appends to.
  if (options.paths.size() == 2 && destination == "-") {
    ReportLine(err, std::string(messages::kEmptyDestination) +
                        " - (an export is not written to standard output; ./- names a file of that name)");
    return kExitFailure;
  }
  // The same by another name (/dev/stdout, a file that standard output or
  // error was redirected to): emptied, it would lose what the shell appended.
  if (const char* stream = StandardStreamNamed(destination, files, environment)) {
    ReportLine(err, std::string(messages::kEmptyDestination) + " " + destination + " (the same file as " + stream +
                        "; an export is not written to standard output or standard error)");
    return kExitFailure;
  }
  // The salvage file passes the checks an output does, and is no output;
  // it is made as an output is, emptied first, so the same streams are
  // refused for it.
  if (!options.salvage.empty()) {
    const PathCheck salvage_check = CheckExportPaths(source, options.salvage, &files);
    if (salvage_check != PathCheck::kOk || options.salvage == destination) {
      ReportLine(err, std::string(salvage_check == PathCheck::kOk ? "the salvage file is the OUTPUT"
                                                                  : messages::ForCheck(salvage_check)) +
                          " (--salvage " + options.salvage + ")");
      return kExitFailure;
    }
    const char* stream = StandardStreamNamed(options.salvage, files, environment);
    if (options.salvage == "-" || stream != nullptr) {
      ReportLine(err, "the salvage file is not written to standard output or standard error (--salvage " +
                          options.salvage +
                          (stream != nullptr ? std::string(": the same file as ") + stream
                                             : std::string(": ./- names a file of that name")) +
                          ")");
      return kExitFailure;
    }
  }

  const ExportOptions export_options = ExportOptionsFor(options, &files);
  const ExportResult result =
      ExportShowingProgress(source, destination, export_options, progress, source, environment.stop_request);
  if (result.stopped()) {
    ReportLine(err, StoppedSummary(result.stats, destination));
    return kExitFailure;
  }
  if (!result.ok()) {
    ReportLine(err, result.Diagnostic());
    return kExitFailure;
  }
  if (!options.quiet) {
    ReportLine(err, Summary(result.stats, destination, options.deep, options.salvage));
    if (const std::string warning = MisreadWarning(result.stats); !warning.empty()) ReportLine(err, warning);
  }
  return kExitSuccess;
}

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Environment& environment) {
  Options options;
  if (const std::string problem = ParseOptions(args, &options); !problem.empty()) {
    ReportLine(err, problem);
    err << "Try '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
  }
  if (options.help) {
    out << Usage();
    return kExitSuccess;
  }
  if (options.version) {
    out << kProgram << " " << VELMORA_VERSION << "\n";
    return kExitSuccess;
  }
  platform::FileSystem& files = platform::FileSystemOr(environment.file_system);
  if (options.list) return ListMessages(options.paths[0], out, err, files, environment.stop_request);

  ProgressLine line(err, environment.clock ? environment.clock : ProgressLine::Clock(ProgressLine::SteadySeconds),
                    environment.err_columns);
  ProgressLine* progress = (environment.err_is_terminal || options.progress) && !options.quiet ? &line : nullptr;
  return options.batch ? RunBatch(options, files, err, progress, environment.stop_request)
                       : ExportOne(options, files, err, progress, environment);
}

int FinishOutput(int status, std::ostream& out, std::ostream& err, const Environment& environment) {
  // Closed first: flushing std::cout flushes stdout, whose error would then
  // be reported without its reason.
  platform::Error error = environment.close_output ? environment.close_output() : platform::Error();
  out.flush();
  std::string problem;
  if (!error.ok()) {
    problem = "standard output: " + error.text();
  } else if (!out) {
    problem = environment.output_was_closed ? "standard output is closed" : "cannot write to standard output";
  }
  if (problem.empty()) return status;
  ReportLine(err, problem);
  return status == kExitSuccess ? kExitFailure : status;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Environment& environment) {
  const int status = FinishOutput(RunCommand(args, out, err, environment), out, err, environment);
  const int stop = environment.stop_request ? environment.stop_request() : 0;
  return stop != 0 ? 128 + stop : status;
}

}  // namespace velmora::cli
