#include "format_parts.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "classic_writer.h"
#include "eml_folder.h"
#include "maildir_delivery.h"
#include "mboxrd_writer.h"
#include "velmora/formats.h"

namespace velmora {
namespace {

// Every format, the default first: a new format is a row here and the
// output it makes.
constexpr FormatParts kParts[] = {
    {{"classic", Format::kClassic, OutputKind::kFile, ".txt"},
     /*exports_every_start=*/true,
     /*counts_misreading=*/true,
     /*ends_header_sections=*/false,
     /*cuts_at_hidden_starts=*/false,
     /*formats_behind=*/false,
     MakeClassicOutput},
    {{"mboxrd", Format::kMboxrd, OutputKind::kFile, ".mbox"},
     /*exports_every_start=*/false,
     /*counts_misreading=*/false,
     /*ends_header_sections=*/true,
     /*cuts_at_hidden_starts=*/true,
     /*formats_behind=*/true,
     MakeMboxrdOutput},
    {{"eml", Format::kEml, OutputKind::kFolder, ""},
     /*exports_every_start=*/false,
     /*counts_misreading=*/false,
     /*ends_header_sections=*/true,
     /*cuts_at_hidden_starts=*/true,
     /*formats_behind=*/false,
     MakeEmlOutput},
    {{"maildir", Format::kMaildir, OutputKind::kFolder, ""},
     /*exports_every_start=*/false,
     /*counts_misreading=*/false,
     /*ends_header_sections=*/true,
     /*cuts_at_hidden_starts=*/true,
     /*formats_behind=*/false,
     MakeMaildirOutput},
};

// What users see of each row, as one list.
constexpr auto kInfos = [] {
  std::array<FormatInfo, std::size(kParts)> infos{};
  for (std::size_t i = 0; i < infos.size(); ++i) infos[i] = kParts[i].info;
  return infos;
}();

}  // namespace

std::span<const FormatInfo> Formats() { return kInfos; }

const FormatParts& PartsOf(Format format) {
  const auto found = std::find_if(std::begin(kParts), std::end(kParts),
                                  [format](const FormatParts& parts) { return parts.info.format == format; });
  return found != std::end(kParts) ? *found : kParts[0];
}

const FormatInfo& InfoOf(Format format) { return PartsOf(format).info; }

const FormatInfo* FindFormat(std::string_view name) {
  const auto found =
      std::find_if(kInfos.begin(), kInfos.end(), [name](const FormatInfo& info) { return name == info.name; });
  return found != kInfos.end() ? &*found : nullptr;
}

}  // namespace velmora
