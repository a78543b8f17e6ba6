#include "velmora/core/prefill.h"

#include "velmora/core/extension.h"

namespace velmora {

Prefill PrefillFromArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1) return {arguments[0], DerivedOutputName(arguments[0])};
  if (arguments.size() == 2) return {arguments[0], arguments[1]};
  return {};
}

}  // namespace velmora
