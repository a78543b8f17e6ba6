// The search behind the check of which classic messages mail readers
// misread (classic_misreading.h), in the code path the engine uses now
// (code_path.h). Each vector path finds exactly what the portable one does.
#pragma once

#include <cstddef>

namespace velmora {

// The offset of the first line start in p[0, n) whose byte is ">" or "F",
// where a line matching >*"From " may begin; n when there is none.
// line_start tells whether p[0] begins a line; any other byte does when the
// byte before it is LF.
std::size_t FindPossibleFromLine(const char* p, std::size_t n, bool line_start);

}  // namespace velmora
