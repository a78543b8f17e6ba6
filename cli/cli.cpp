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
#include "velmora/core/failure_text.h"
#include "velmora/core/messages.h"
#include "velmora/core/texts.h"
#include "velmora/export.h"
#include "velmora/platform/file_system.h"
#include "visible_text.h"

namespace velmora::cli {
namespace {

// text as lines of at most `width` bytes, broken at spaces; its own line
// breaks are kept (a language without spaces between words has them).
std::string Wrapped(std::string_view text, std::size_t width) {
  if (const std::size_t end = text.find('\n'); end != std::string_view::npos) {
    return Wrapped(text.substr(0, end), width) + Wrapped(text.substr(end + 1), width);
  }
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
      files += TextWith(TextId::kUsageFileFormat, {format.extension, format.name});
    } else {
      folders += std::string(folders.empty() ? "" : Text(TextId::kListComma)) + format.name;
    }
  }
  std::string usage = Text(TextId::kUsageTop);
  usage += Wrapped(TextWith(TextId::kUsageDerived, {files, folders}), 88);
  usage += Text(TextId::kUsageOverwrite);
  std::size_t name_width = 0;
  for (const FormatInfo& format : Formats()) name_width = std::max(name_width, std::strlen(format.name) + 2);
  const char* lead = "  --format FORMAT  ";
  for (const FormatInfo& format : Formats()) {
    std::string name = std::string(format.name) + ":";
    name.resize(name_width, ' ');
    const char* help = FormatHelpText(format.name);
    usage += lead + name + (help != nullptr ? help : "") + "\n";
    lead = "                   ";
  }
  // Windows has no signals to name: a console stops a program with keys.
#ifdef _WIN32
  return usage + Text(TextId::kUsageOptions) + Text(TextId::kUsageExitStatusWindows);
#else
  return usage + Text(TextId::kUsageOptions) + Text(TextId::kUsageExitStatus);
#endif
}

// "standard output" or "standard error" when output is the file that
// stream is open on, else null.
const char* StandardStreamNamed(const std::string& output, platform::FileSystem& files,
                                const Environment& environment) {
  platform::FileId id;
  if (!files.IdentifyPath(output, &id).ok()) return nullptr;
  if (environment.output_file == id) return Text(TextId::kStandardOutput);
  if (environment.error_file == id) return Text(TextId::kStandardError);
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
      refusal.append(" ").append(TextWith(TextId::kOwnOutput, {source}));
    } else if (check == PathCheck::kSameName) {
      refusal.append(" ").append(destination).append(": ").append(SameNameReason(source, destination));
    }
    if (check == PathCheck::kMailboxAsOutput) {
      refusal.append(" ").append(destination).append(": ").append(Text(TextId::kMailboxNeverWritten));
    }
    ReportLine(err, refusal);
    return kExitFailure;
  }
  // "-" reads as standard output to a console user; a file of that name
  // would appear instead, and an export reopens its output to empty it,
  // which would empty a file that standard output appends to.
  if (options.paths.size() == 2 && destination == "-") {
    ReportLine(err, Text(TextId::kOutputIsDash));
    return kExitFailure;
  }
  // The same by another name (/dev/stdout, a file that standard output or
  // error was redirected to): emptied, it would lose what the shell appended.
  if (const char* stream = StandardStreamNamed(destination, files, environment)) {
    ReportLine(err, TextWith(TextId::kOutputIsStream, {destination, stream}));
    return kExitFailure;
  }
  // The salvage file passes the checks an output does, and is no output;
  // it is made as an output is, emptied first, so the same streams are
  // refused for it.
  if (!options.salvage_path.empty()) {
    const PathCheck salvage_check = CheckExportPaths(source, options.salvage_path, &files);
    if (salvage_check != PathCheck::kOk || options.salvage_path == destination) {
      ReportLine(err, std::string(salvage_check == PathCheck::kOk ? Text(TextId::kSalvageIsOutput)
                                                                  : messages::ForCheck(salvage_check)) +
                          " (--salvage " + options.salvage_path + ")");
      return kExitFailure;
    }
    const char* stream = StandardStreamNamed(options.salvage_path, files, environment);
    if (options.salvage_path == "-" || stream != nullptr) {
      ReportLine(err, stream != nullptr ? TextWith(TextId::kSalvageIsStream, {options.salvage_path, stream})
                                        : TextWith(TextId::kSalvageIsDash, {options.salvage_path}));
      return kExitFailure;
    }
  }

  const ExportOptions export_options = ExportOptions(options, &files);
  const ExportResult result =
      ExportShowingProgress(source, destination, export_options, progress, source, environment.stop_request);
  if (result.stopped() || Interrupted(result)) {
    ReportLine(err, StoppedLine(result, destination));
    return kExitFailure;
  }
  if (!result.ok()) {
    ReportLine(err, FailureLine(result));
    return kExitFailure;
  }
  if (!options.quiet) {
    ReportLine(err, Summary(result.stats, destination, options.deep, options.salvage_path));
    if (const std::string warning = MisreadWarning(result.stats); !warning.empty()) ReportLine(err, warning);
  }
  return LeftOut(result.stats, options.deep) > 0 ? kExitLeftOut : kExitSuccess;
}

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Environment& environment) {
  Options options;
  if (const std::string problem = ParseOptions(args, &options); !problem.empty()) {
    ReportLine(err, problem);
    err << TextWith(TextId::kTryHelp, {kProgram}) << "\n";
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
    problem = TextWith(TextId::kStandardOutputFailed, {error.text()});
  } else if (!out) {
    problem = Text(environment.output_was_closed ? TextId::kStandardOutputClosed : TextId::kCannotWriteStandardOutput);
  }
  if (problem.empty()) return status;
  ReportLine(err, problem);
  return status == kExitSuccess || status == kExitLeftOut ? kExitFailure : status;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Environment& environment) {
  const int status = FinishOutput(RunCommand(args, out, err, environment), out, err, environment);
  const int stop = environment.stop_request ? environment.stop_request() : 0;
  return stop != 0 ? 128 + stop : status;
}

}  // namespace velmora::cli
