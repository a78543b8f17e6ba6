// The dialog's two path fields as the command line fills them.
#pragma once

#include <string>
#include <vector>

namespace velmora {

struct Prefill {
  std::string source;
  std::string destination;
};

// From the arguments after the program's own path: one names the mailbox
// (the output is DerivedOutputName of it), two name both; any other count
// leaves both fields empty. Nothing is validated here.
Prefill PrefillFromArguments(const std::vector<std::string>& arguments);

}  // namespace velmora
