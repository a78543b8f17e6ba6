#include <string>
#include <vector>

#include "ui/application.h"

int main(int argc, char** argv) {
  // Taken before the toolkit sees them: it would consume options such as -style.
  const std::vector<std::string> arguments(argv, argv + argc);
  return velmora::ui::RunApplication(argc, argv, arguments);
}
