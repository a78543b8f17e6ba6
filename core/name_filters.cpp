#include "velmora/core/name_filters.h"

namespace velmora {

std::vector<FilterPair> FilterPairs(std::string_view filter) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t bar = filter.find('|', start);
    parts.emplace_back(filter.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::vector<FilterPair> pairs;
  for (std::size_t k = 0; k + 1 < parts.size(); k += 2) pairs.push_back({parts[k], parts[k + 1]});
  return pairs;
}

std::vector<std::string> NameFilters(std::string_view filter) {
  std::vector<std::string> filters;
  for (FilterPair& pair : FilterPairs(filter)) {
    std::string patterns = pair.patterns;
    for (char& c : patterns) {
      if (c == ';') c = ' ';
    }
    const std::string suffix = "(" + patterns + ")";
    const std::string& description = pair.description;
    const bool has_suffix = description.size() >= suffix.size() &&
                            description.compare(description.size() - suffix.size(), suffix.size(), suffix) == 0;
    filters.push_back(has_suffix ? description : description + " " + suffix);
  }
  return filters;
}

}  // namespace velmora
