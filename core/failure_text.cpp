#include "velmora/core/failure_text.h"

#include "velmora/core/texts.h"

namespace velmora {

const char* KindText(ExportError kind) {
  switch (kind) {
    case ExportError::kNone: return Text(TextId::kErrorNone);
    case ExportError::kMailboxOpen: return Text(TextId::kErrorMailboxOpen);
    case ExportError::kMailboxRead: return Text(TextId::kErrorMailboxRead);
    case ExportError::kMailboxChanged: return Text(TextId::kErrorMailboxChanged);
    case ExportError::kOutputOpen: return Text(TextId::kErrorOutputOpen);
    case ExportError::kOutputPermissions: return Text(TextId::kErrorOutputPermissions);
    case ExportError::kOutputWrite: return Text(TextId::kErrorOutputWrite);
    case ExportError::kOutputClose: return Text(TextId::kErrorOutputClose);
    case ExportError::kOutputIsMailbox: return Text(TextId::kErrorOutputIsMailbox);
    case ExportError::kOutputIsProtected: return Text(TextId::kErrorOutputIsProtected);
    case ExportError::kOutputIsSalvage: return Text(TextId::kErrorOutputIsSalvage);
    case ExportError::kSalvageInOutput: return Text(TextId::kErrorSalvageInOutput);
    case ExportError::kStopped: return Text(TextId::kErrorStopped);
    case ExportError::kOutOfMemory: return Text(TextId::kErrorOutOfMemory);
    case ExportError::kOutputInUse: return Text(TextId::kErrorOutputInUse);
    case ExportError::kOutputNotOwn: return Text(TextId::kErrorOutputNotOwn);
  }
  return Text(TextId::kErrorUnknown);
}

std::string FailureText(const ExportResult& result) {
  if (result.error.empty()) return KindText(result.kind);
  // "Operation not permitted" alone would not say that narrowing the
  // output's permissions failed.
  if (result.kind == ExportError::kOutputPermissions) {
    return TextWith(TextId::kErrorOutputPermissionsBecause, {result.error});
  }
  return result.error;
}

std::string FailureLine(const ExportResult& result) {
  std::string line = DiagnosticLine(result.failed_path, FailureText(result));
  if (result.stats.kept_file.empty()) return line;
  if (result.stats.kept_file == result.failed_path) return line + Text(TextId::kLeftAsItWas);
  return line + TextWith(TextId::kFileLeftAsItWas, {result.stats.kept_file});
}

}  // namespace velmora
