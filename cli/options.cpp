#include "options.h"

namespace velmora::cli {
namespace {

// "classic, mboxrd, eml or maildir"
std::string FormatNames() {
  std::string names;
  const auto formats = Formats();
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) names += i + 1 == formats.size() ? " or " : ", ";
    names += formats[i].name;
  }
  return names;
}

enum class Value { kNotThisOption, kTaken, kMissing };

// Reads option `name` at args[*i] with its value: "name value", or for long
// names also "name=value".
Value TakeValue(const std::vector<std::string>& args, std::size_t* i, const std::string& name, std::string* value) {
  const std::string& arg = args[*i];
  if (name.size() > 2 && arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
      arg[name.size()] == '=') {
    *value = arg.substr(name.size() + 1);
    return Value::kTaken;
  }
  if (arg != name) return Value::kNotThisOption;
  if (*i + 1 >= args.size()) return Value::kMissing;
  *value = args[++*i];
  return Value::kTaken;
}

}  // namespace

std::string ParseOptions(const std::vector<std::string>& args, Options* options) {
  bool only_paths = false;
  bool format_given = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    Value taken = Value::kNotThisOption;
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
    } else if (arg == "--list") {
      options->list = true;
    } else if (arg == "--batch") {
      options->batch = true;
    } else if (arg == "--progress") {
      options->progress = true;
    } else if (arg == "--every-start") {
      options->every_start = true;
    } else if (arg == "--deep") {
      options->deep = true;
    } else if ((taken = TakeValue(args, &i, "--format", &value)) != Value::kNotThisOption) {
      if (taken == Value::kMissing) return "option '" + arg + "' needs a value";
      const FormatInfo* format = FindFormat(value);
      if (format == nullptr) return "unknown format '" + value + "' (" + FormatNames() + ")";
      options->format = format->format;
      format_given = true;
    } else if ((taken = TakeValue(args, &i, "--salvage", &value)) != Value::kNotThisOption) {
      if (taken == Value::kMissing) return "option '" + arg + "' needs a value";
      if (value.empty()) return "--salvage needs a file";
      options->salvage = value;
    } else if ((taken = TakeValue(args, &i, "-o", &value)) != Value::kNotThisOption ||
               (taken = TakeValue(args, &i, "--output-dir", &value)) != Value::kNotThisOption) {
      if (taken == Value::kMissing) return "option '" + arg + "' needs a value";
      if (value.empty()) return "-o needs a folder";
      options->output_folder = value;
    } else {
      return "unknown option '" + arg + "'";
    }
  }
  // The warning after the summary, which -q silences with it.
  options->warn_misread = !options->quiet;
  if (options->help || options->version) return "";
  if (options->list && options->batch) return "--list and --batch cannot be combined";
  if (options->list && format_given) return "--list writes nothing; --format does not apply";
  if (options->list && options->every_start) return "--list shows every start; --every-start does not apply";
  if (options->list && options->deep) return "--list shows the messages off the grid; --deep does not apply";
  if (options->list && !options->salvage.empty()) return "--list writes nothing; --salvage does not apply";
  if (options->batch && !options->salvage.empty()) return "--salvage takes one mailbox, not --batch";
  if (!options->output_folder.empty() && !options->batch) return "-o is for --batch; name the OUTPUT instead";
  if (options->paths.empty()) return "no mailbox named";
  if (options->list && options->paths.size() > 1) return "--list takes one mailbox";
  if (!options->batch && options->paths.size() > 2) return "too many arguments";
  return "";
}

}  // namespace velmora::cli
