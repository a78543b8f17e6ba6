#include "summary.h"

namespace velmora::cli {

std::string Summary(const ExportStats& stats, const std::string& output) {
  return std::to_string(stats.messages) + (stats.messages == 1 ? " message, " : " messages, ") +
         std::to_string(stats.bytes_read) + " bytes read, " + std::to_string(stats.bytes_written) +
         " bytes written to " + output;
}

}  // namespace velmora::cli
