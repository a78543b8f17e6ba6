// The console edition's command line.
#pragma once

#include <string>
#include <vector>

#include "velmora/export.h"

namespace velmora::cli {

struct Options {
  bool quiet = false;
  bool help = false;
  bool version = false;
  bool list = false;
  bool batch = false;
  bool progress = false;  // show progress even when standard error is no terminal
  Format format = Format::kClassic;
  bool every_start = false;   // export each start inside a message, as classic does
  bool deep = false;          // also export the messages found off the block grid
  std::string salvage;        // --salvage FILE: where the data outside every message goes
  std::string output_folder;  // -o, for a batch
  std::vector<std::string> paths;
};

// Reads args (args[0] is the program's name). Returns an empty string, or
// what is wrong with the words.
std::string ParseOptions(const std::vector<std::string>& args, Options* options);

}  // namespace velmora::cli
