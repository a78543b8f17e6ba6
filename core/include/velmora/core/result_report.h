// What the dialog tells its user after an export: whether to export the
// messages found off the block grid too, and the lines its result box
// shows under the sentence of success or failure.
#pragma once

#include <string>
#include <vector>

#include "velmora/export.h"

namespace velmora {

// Whether an export that succeeded left messages out that one with
// ExportOptions::deep writes (those found off the block grid): the dialog
// then asks (OffGridQuestion) before it reports.
bool LeftOffGridMessages(const ExportResult& result, bool deep);
std::string OffGridQuestion(const ExportResult& result);

// The lines under the result's first sentence: for a success how many
// messages went where, and what stayed behind (messages off the grid not
// exported, data outside every message, a last message cut short); for a
// failure its reason ("path: words", in the user's language) and how many
// messages were written before it.
std::vector<std::string> ResultDetails(const ExportResult& result, const std::string& output, bool deep);

// The result box's whole text: "エクスポートに成功しました．" (or the failure's
// sentence) on the first line, the details each on a line under it.
std::string ResultMessage(const ExportResult& result, const std::string& output, bool deep);

}  // namespace velmora
