// A deliberately plain rendering of the export, written to be read rather
// than to be fast: the mailbox is read in line pieces of at most 1023 bytes
// as a line-buffered reader would, each block boundary is repositioned to
// and tested, and each message is copied piece by piece. The engine must
// produce exactly the same bytes.
#pragma once

#include <string>
#include <string_view>

namespace velmora::testing {

struct ModelResult {
  std::string output;
  std::size_t messages = 0;
};

ModelResult ReferenceExport(std::string_view mailbox);

}  // namespace velmora::testing
