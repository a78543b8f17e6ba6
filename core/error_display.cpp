#include "velmora/core/error_display.h"

namespace velmora {

std::string ErrorDisplayText(std::string message) {
  // Compared as unsigned bytes: in UTF-8 every byte of a non-ASCII character
  // is above ".", as is the last character of any such text.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

}  // namespace velmora
