#include "velmora/core/drop.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(FillFromDrop, AsTheCommandLineAndOntoTheOutput) {
  struct Row {
    const char* name;
    std::vector<std::string> files;
    DropPlace place;
    std::optional<std::string> source;
    std::optional<std::string> destination;
  };
  const Row rows[] = {
      {"one mailbox", {"C:\\mail\\box.mbx"}, DropPlace::kWindow, "C:\\mail\\box.mbx", "C:\\mail\\box.txt"},
      {"one file without extension", {"/mail/inbox"}, DropPlace::kWindow, "/mail/inbox", "/mail/inbox.txt"},
      {"one file onto the output", {"/out/old.txt"}, DropPlace::kOutput, std::nullopt, "/out/old.txt"},
      {"one mailbox onto the output", {"/mail/other.mbx"}, DropPlace::kOutput, std::nullopt, "/mail/other.mbx"},
      {"two files", {"/mail/box.mbx", "/out/box.mbox"}, DropPlace::kWindow, "/mail/box.mbx", "/out/box.mbox"},
      {"two files onto the output", {"/mail/box.mbx", "/out/o.txt"}, DropPlace::kOutput, "/mail/box.mbx", "/out/o.txt"},
      {"two mailboxes, as on the icon", {"/a.mbx", "/b.mbx"}, DropPlace::kWindow, "/a.mbx", "/b.mbx"},
      {"nothing", {}, DropPlace::kWindow, std::nullopt, std::nullopt},
      {"nothing onto the output", {}, DropPlace::kOutput, std::nullopt, std::nullopt},
      {"three files", {"/a.mbx", "/b.mbx", "/c.mbx"}, DropPlace::kWindow, std::nullopt, std::nullopt},
      {"three files onto the output", {"/a", "/b", "/c"}, DropPlace::kOutput, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DropFill fill = FillFromDrop(row.files, row.place);
    EXPECT_EQ(fill.source, row.source);
    EXPECT_EQ(fill.destination, row.destination);
  }
}

}  // namespace
}  // namespace velmora
