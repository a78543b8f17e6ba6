// The text of the application's error box, the same for every toolkit.
#pragma once

#include <string>

namespace velmora {

// A "." is added unless the text is empty or ends in a character that
// sorts at or below "." (a blank, "!", ")", ",", "-" or "." itself). A text
// ending in a full-width "．" does get one.
std::string ErrorDisplayText(std::string message);

}  // namespace velmora
