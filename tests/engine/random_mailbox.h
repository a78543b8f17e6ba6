// Seeded random mailboxes that crowd the cases the scan must get right:
// prefixes in any letter case and near misses, lines around the 1023-byte
// piece size, dot lines, NULs, lone LFs and CRs, missing end lines, header
// lines on block boundaries inside messages, and truncated files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora::testing {

std::string RandomMailbox(std::uint32_t seed);

// An intact mailbox as the client stores it: each message at its own block,
// with its end line, the rest of its last block NUL filler (a free block
// now and then); bodies hold dot lines and lines that begin like a
// message. `stored` is each message's place [first byte, end of its end
// line), `texts` each one's text as the classic format writes it.
struct IntactMailbox {
  std::string bytes;
  std::vector<std::pair<std::size_t, std::size_t>> stored;
  std::vector<std::string> texts;
};
IntactMailbox RandomIntactMailbox(std::uint32_t seed);

// Messages whose bodies crowd what a listing looks for in them: lines that
// begin like ">*From " or nearly, with and without a dot before them, runs
// of ">" longer than a read window, long lines, the empty line in each of
// its stored forms (or none), end lines early and missing.
std::string RandomBodiesMailbox(std::uint32_t seed);

}  // namespace velmora::testing
