#include "velmora/core/drop.h"

#include "velmora/core/prefill.h"

namespace velmora {

DropFill FillFromDrop(const std::vector<std::string>& files, DropPlace place) {
  if (files.size() == 1 && place == DropPlace::kOutput) return {std::nullopt, files[0]};
  if (files.size() != 1 && files.size() != 2) return {};
  Prefill prefill = PrefillFromArguments(files);
  return {std::move(prefill.source), std::move(prefill.destination)};
}

}  // namespace velmora
