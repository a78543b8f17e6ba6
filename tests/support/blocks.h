// Building mailbox bytes in tests.
#pragma once

#include <string>

namespace velmora::testing {

// Pads `text` with filler up to the next 512-byte block boundary.
inline std::string Block(std::string text, char filler = '~') {
  text.resize((text.size() + 511) / 512 * 512, filler);
  return text;
}

}  // namespace velmora::testing
