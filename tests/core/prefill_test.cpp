#include "velmora/core/prefill.h"

#include <gtest/gtest.h>

#include "velmora/core/extension.h"

namespace velmora {
namespace {

TEST(PrefillFromArguments, CountDecides) {
  EXPECT_EQ(PrefillFromArguments({"a.mbx"}).destination, "a.txt");
  EXPECT_EQ(PrefillFromArguments({"a.mbx", "b"}).destination, "b");
  EXPECT_EQ(PrefillFromArguments({"a", "b", "c"}).source, "");
  EXPECT_EQ(DerivedOutputName(""), ".txt");
}

}  // namespace
}  // namespace velmora
