// Seeded random mailboxes that crowd the cases the scan must get right:
// prefixes in any letter case and near misses, lines around the 1023-byte
// piece size, dot lines, NULs, lone LFs and CRs, missing end lines, header
// lines on block boundaries inside messages, and truncated files.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::testing {

std::string RandomMailbox(std::uint32_t seed);

}  // namespace velmora::testing
