// The console edition's command line.
#pragma once

#include <string>
#include <vector>

#include "velmora/options.h"

namespace velmora::cli {

// The export's own choices (--format, --every-start, --deep, --salvage)
// are the ExportChoices it derives from.
struct Options : ExportChoices {
  bool quiet = false;
  bool help = false;
  bool version = false;
  bool list = false;
  bool batch = false;
  bool progress = false;      // show progress even when standard error is no terminal
  std::string output_folder;  // -o, for a batch
  std::vector<std::string> paths;
};

// Reads args (args[0] is the program's name). Returns an empty string, or
// what is wrong with the words.
std::string ParseOptions(const std::vector<std::string>& args, Options* options);

}  // namespace velmora::cli
