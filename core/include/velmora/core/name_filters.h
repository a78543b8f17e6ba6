// The file dialogs' filters, turned from the product's one-string form
// into the list a toolkit takes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct FilterPair {
  std::string description;
  std::string patterns;  // as written: "*.mbx", or several joined by ";"
};

// Splits "Description|*.ext|All|*.*" into its pairs; a description without
// a pattern after it is dropped.
std::vector<FilterPair> FilterPairs(std::string_view filter);

// Turns "Description|*.ext|All|*.*" into one filter per pair, in the form
// "Description (*.ext)" (the pattern added only when the description does
// not end with it already); patterns separated by ";" are joined by blanks.
std::vector<std::string> NameFilters(std::string_view filter);

}  // namespace velmora
