// The program's messages to the user, in UTF-8. The dialog shows them in
// message boxes; the console edition prints them.
#pragma once

#include "velmora/core/export_checks.h"

namespace velmora::messages {

inline constexpr char kMissingSource[] = ".mbxファイルがありません．";
inline constexpr char kEmptyDestination[] = "出力ファイルを指定してください．";
inline constexpr char kSameName[] = "出力ファイルと入力ファイルは別の名前を指定してください．";
inline constexpr char kMailboxAsOutput[] = ".mbxファイルは出力ファイルに指定できません．";
inline constexpr char kExportSucceeded[] = "エクスポートに成功しました．";
inline constexpr char kExportFailed[] = "エクスポートに失敗しました．";

// The message for a refused check; nullptr for PathCheck::kOk.
const char* ForCheck(PathCheck check);

}  // namespace velmora::messages
