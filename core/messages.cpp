#include "velmora/core/messages.h"

namespace velmora::messages {

const char* ForCheck(PathCheck check) {
  switch (check) {
    case PathCheck::kOk: return nullptr;
    case PathCheck::kMissingSource: return kMissingSource;
    case PathCheck::kEmptyDestination: return kEmptyDestination;
    case PathCheck::kSameName: return kSameName;
    case PathCheck::kMailboxAsOutput: return kMailboxAsOutput;
  }
  return nullptr;
}

}  // namespace velmora::messages
