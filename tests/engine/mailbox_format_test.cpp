// Which bytes at a block boundary start a message.
#include "mailbox_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velmora {
namespace {

// Each case is tried as the block's only bytes and with the rest of a
// block after it, which are compared in different ways.
TEST(MessageStart, IsOneOfTheThreePrefixesInAnyCase) {
  const struct {
    std::string text;
    bool start;
  } kCases[] = {
      {"Received:", true},
      {"RECEIVED:", true},
      {"rEcEiVeD:x", true},
      {"Return-Path:", true},
      {"return-path:<a@b>", true},
      {"RETURN-PATH:", true},
      {"Date:", true},
      {"dAtE: x", true},
      {"Received", false},
      {"Received :", false},
      {"Receivedx:", false},
      {"Return-Path", false},
      {"Return-Pat:", false},
      {"Return_Path:", false},
      {"Return-Path;", false},
      {"Date", false},
      {"Date ", false},
      {"Dat:", false},
      {"Dates:", false},
      {"From: a", false},
      {" Date:", false},
      // Bytes of other encodings whose low seven bits are letters never fold.
      {"D\xc1te:", false},
      {"\xc4"
       "ate:",
       false},
      {"Rec\xc5ived:", false},
      {"Return-P\xc1th:", false},
      {"", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsMessageStart(c.text.data(), c.text.size()), c.start) << c.text;
    const std::string block = c.text + std::string(512 - c.text.size(), 'x');
    EXPECT_EQ(IsMessageStart(block.data(), block.size()), c.start) << c.text << " in a block";
    // Cut before its colon, no prefix is whole.
    const std::size_t cut = std::min(c.text.find(':'), c.text.size());
    EXPECT_FALSE(IsMessageStart(c.text.data(), cut)) << c.text << " cut short";
  }
}

}  // namespace
}  // namespace velmora
