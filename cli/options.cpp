#include "options.h"

#include "velmora/core/texts.h"

namespace velmora::cli {
namespace {

// "classic, mboxrd, eml or maildir"
std::string FormatNames() {
  std::string names;
  const auto formats = Formats();
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) names += Text(i + 1 == formats.size() ? TextId::kListOr : TextId::kListComma);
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
      if (taken == Value::kMissing) return TextWith(TextId::kNeedsValue, {arg});
      const FormatInfo* format = FindFormat(value);
      if (format == nullptr) return TextWith(TextId::kUnknownFormat, {value, FormatNames()});
      options->format = format->format;
      format_given = true;
    } else if ((taken = TakeValue(args, &i, "--salvage", &value)) != Value::kNotThisOption) {
      if (taken == Value::kMissing) return TextWith(TextId::kNeedsValue, {arg});
      if (value.empty()) return Text(TextId::kSalvageNeedsFile);
      options->salvage_path = value;
    } else if ((taken = TakeValue(args, &i, "-o", &value)) != Value::kNotThisOption ||
               (taken = TakeValue(args, &i, "--output-dir", &value)) != Value::kNotThisOption) {
      if (taken == Value::kMissing) return TextWith(TextId::kNeedsValue, {arg});
      if (value.empty()) return Text(TextId::kOutputDirNeedsFolder);
      options->output_folder = value;
    } else {
      return TextWith(TextId::kUnknownOption, {arg});
    }
  }
  // The warning after the summary, which -q silences with it.
  options->count_misread = !options->quiet;
  if (options->help || options->version) return "";
  if (options->list && options->batch) return Text(TextId::kListAndBatch);
  if (options->list && format_given) return Text(TextId::kListNoFormat);
  if (options->list && options->every_start) return Text(TextId::kListNoEveryStart);
  if (options->list && options->deep) return Text(TextId::kListNoDeep);
  if (options->list && !options->salvage_path.empty()) return Text(TextId::kListNoSalvage);
  if (options->batch && !options->salvage_path.empty()) return Text(TextId::kSalvageNotBatch);
  if (!options->output_folder.empty() && !options->batch) return Text(TextId::kOutputDirOnlyBatch);
  if (options->paths.empty()) return Text(TextId::kNoMailbox);
  if (options->list && options->paths.size() > 1) return Text(TextId::kListOneMailbox);
  if (!options->batch && options->paths.size() > 2) return Text(TextId::kTooManyArguments);
  return "";
}

}  // namespace velmora::cli
