#include "velmora/core/messages.h"

#include "velmora/core/texts.h"

namespace velmora::messages {

const char* ForCheck(PathCheck check) {
  switch (check) {
    case PathCheck::kOk: return nullptr;
    case PathCheck::kMissingSource: return Text(TextId::kMissingSource);
    case PathCheck::kEmptyDestination: return Text(TextId::kEmptyDestination);
    case PathCheck::kSameName: return Text(TextId::kSameName);
    case PathCheck::kMailboxAsOutput: return Text(TextId::kMailboxAsOutput);
  }
  return nullptr;
}

}  // namespace velmora::messages
