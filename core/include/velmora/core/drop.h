// What files dropped on the dialog's open window put into its two fields:
// the same as the command line's arguments, so that a drop on the window
// and a drop on the program's icon fill the fields alike.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Where on the window the files were let go.
enum class DropPlace {
  kWindow,  // anywhere but the output's row
  kOutput,  // on the output's label, field or browse button
};

// The new texts of the two fields; a field without one keeps its own.
struct DropFill {
  std::optional<std::string> source;
  std::optional<std::string> destination;
};

// One file names the mailbox, with the output derived from it as from one
// argument; let go on the output's row, it names the output alone. Two
// files name the mailbox and the output, as two arguments do (the checks
// before the export then refuse an existing mailbox as the output). Any
// other count changes nothing: a drop never empties what was typed.
// Nothing is validated here.
DropFill FillFromDrop(const std::vector<std::string>& files, DropPlace place);

}  // namespace velmora
