#include "make_folders.h"

#include "velmora/platform/paths.h"

namespace velmora::platform {

Error MakeFoldersOneByOne(const std::string& path, const FolderSteps& steps) {
  std::string partial(path);
  while (partial.size() > steps.root_length && partial.size() > 1 && IsPathSeparator(partial.back())) {
    partial.pop_back();
  }
  if (partial.empty()) return Error::FromSystem(steps.not_found);
  if (steps.refuse) {
    if (Error refused = steps.refuse(partial); !refused.ok()) return refused;
  }
  if (steps.is_folder(partial)) return {};
  if (partial.size() <= steps.root_length) return Error::FromSystem(steps.not_found);  // a drive that is not there
  if (const std::string parent = ParentFolder(partial); !parent.empty()) {
    if (Error error = MakeFoldersOneByOne(parent, steps); !error.ok()) return error;
  }
  bool taken = false;
  Error error = steps.make_one(partial, &taken);
  if (error.ok() || !taken) return error;
  // Made meanwhile by someone else, or something that is no folder.
  return steps.is_folder(partial) ? Error() : Error::FromSystem(steps.not_a_folder);
}

}  // namespace velmora::platform
