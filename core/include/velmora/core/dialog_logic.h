// What the export dialog decides, kept free of any toolkit so that every
// front end decides alike: the fields filled from the command line, the
// name the save dialog proposes, the text of the application's error box,
// and the file filters in a toolkit's own form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct Prefill {
  std::string source;
  std::string destination;
};

// From the arguments after the program's own path: one names the mailbox
// (the output is DerivedOutputName of it), two name both; any other count leaves
// both fields empty. Nothing is validated here.
Prefill PrefillFromArguments(const std::vector<std::string>& arguments);

// The text of the application's error box: a "." is added unless the text
// is empty or ends in a character that sorts at or below "." (a blank, "!",
// ")", ",", "-" or "." itself). A text ending in a full-width "．" does get one.
std::string ErrorDisplayText(std::string message);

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
