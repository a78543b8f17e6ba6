// Windows only: a sparse file whose bytes are all zero except `bytes` at
// `offset`, so that a test reaches past 4 GiB without writing 4 GiB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::testing {

// Returns false when the file cannot be made (it must not exist yet).
bool MakeSparseFile(const std::string& path, std::uint64_t offset, std::string_view bytes);

}  // namespace velmora::testing
