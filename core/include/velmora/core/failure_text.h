// An export's failure in the user's words: the engine tells its kind and
// the system's words, the catalog (texts.h) gives the rest.
#pragma once

#include <string>

#include "velmora/export.h"

namespace velmora {

// The words for a kind of failure ("the output file is the mailbox itself";
// for kinds the system explains, what the export was doing).
const char* KindText(ExportError kind);

// What failed: the system's words where it has them ("No such file or
// directory"), led by what the export was doing where they would not say
// it alone; else the kind's words.
std::string FailureText(const ExportResult& result);

// "path: words", the line every front end reports a failure with, and the
// file that a message the failure cut short left as it was, where there is
// one ("out/00003.eml: File too large (left as it was before)").
std::string FailureLine(const ExportResult& result);

}  // namespace velmora
