#include <algorithm>
#include <iterator>

#include "velmora/formats.h"

namespace velmora {
namespace {

constexpr FormatInfo kFormats[] = {
    {"classic", Format::kClassic, OutputKind::kFile, ".txt",
     "\"From export\" before each message, lines as stored (default)"},
    {"mboxrd", Format::kMboxrd, OutputKind::kFile, ".mbox", "the standard UNIX mailbox that mail readers open"},
    {"eml", Format::kEml, OutputKind::kFolder, "", "OUTPUT is a folder, one file per message: 00001.eml, ..."},
    {"maildir", Format::kMaildir, OutputKind::kFolder, "", "OUTPUT is a Maildir; each message is delivered into cur/"},
};

}  // namespace

std::span<const FormatInfo> Formats() { return kFormats; }

const FormatInfo& InfoOf(Format format) {
  const auto found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                  [format](const FormatInfo& info) { return info.format == format; });
  return found != std::end(kFormats) ? *found : kFormats[0];
}

const FormatInfo* FindFormat(std::string_view name) {
  const auto found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                  [name](const FormatInfo& info) { return name == info.name; });
  return found != std::end(kFormats) ? found : nullptr;
}

}  // namespace velmora
