// The error that ends an action quietly: the application's error display
// shows nothing for it, in every edition of the dialog.
#pragma once

#include <exception>

namespace velmora::ui {

class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "silent abort"; }
};

}  // namespace velmora::ui
