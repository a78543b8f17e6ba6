#include "cli/cli.h"

#include <ostream>

#include "core/export_checks.h"
#include "core/extension.h"
#include "core/messages.h"
#include "velmora/export.h"

namespace velmora::cli {
namespace {

constexpr char kProgram[] = "velmora-export";

constexpr char kUsage[] =
    "Usage: velmora-export [-q] MAILBOX [OUTPUT]\n"
    "Export the mail of a Velmora mailbox file (.mbx) into one UNIX mailbox text file,\n"
    "without the mailbox's index file (.idx).\n"
    "Without OUTPUT, the output is MAILBOX with its extension replaced by \".txt\".\n"
    "An existing OUTPUT is overwritten; the mailbox itself is never written.\n"
    "\n"
    "  -q, --quiet    print nothing after a successful export\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 exported, 1 refused or failed, 2 usage error.\n";

struct Options {
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> paths;
};

// Returns an empty string on success, else what was wrong with the words.
std::string Parse(const std::vector<std::string>& args, Options* options) {
  bool only_paths = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_paths || arg.size() < 2 || arg[0] != '-') {
      options->paths.push_back(arg);
    } else if (arg == "--") {
      only_paths = true;
    } else if (arg == "-q" || arg == "--quiet") {
      options->quiet = true;
    } else if (arg == "-h" || arg == "--help") {
      options->help = true;
    } else if (arg == "--version") {
      options->version = true;
    } else {
      return "unknown option '" + arg + "'";
    }
  }
  if (options->help || options->version) return "";
  if (options->paths.empty()) return "no mailbox named";
  if (options->paths.size() > 2) return "too many arguments";
  return "";
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  if (const std::string problem = Parse(args, &options); !problem.empty()) {
    err << kProgram << ": " << problem << "\n"
        << "Try '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
  }
  if (options.help) {
    out << kUsage;
    return kExitSuccess;
  }
  if (options.version) {
    out << kProgram << " " << VELMORA_VERSION << "\n";
    return kExitSuccess;
  }

  const std::string& source = options.paths[0];
  const std::string destination = options.paths.size() == 2 ? options.paths[1] : DerivedOutputName(source);
  if (const char* refusal = messages::ForCheck(CheckExportPaths(source, destination))) {
    err << kProgram << ": " << refusal << "\n";
    return kExitFailure;
  }

  const ExportResult result = Export(source.c_str(), destination.c_str());
  if (!result.ok()) {
    err << kProgram << ": " << result.Diagnostic() << "\n";
    return kExitFailure;
  }
  if (!options.quiet) {
    err << kProgram << ": " << result.stats.messages << (result.stats.messages == 1 ? " message, " : " messages, ")
        << result.stats.bytes_read << " bytes read, " << result.stats.bytes_written << " bytes written to "
        << destination << "\n";
  }
  return kExitSuccess;
}

}  // namespace velmora::cli
