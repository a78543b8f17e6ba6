#include "velmora/core/output_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace velmora {
namespace {

TEST(RefuseUnwritableOutput, WhatTheDialogCannotWrite) {
  testing::TempDir dir;
  std::filesystem::create_directory(testing::Utf8Path(dir.File("folder")));
  testing::WriteFile(dir.File("existing.txt"), "an earlier export");
  const struct {
    const char* name;
    std::string output;
    OutputRefusal expected;
  } rows[] = {
      {"a new file", dir.File("out.txt"), OutputRefusal::kNone},
      {"an existing file", dir.File("existing.txt"), OutputRefusal::kNone},
      {"a name in the current folder", "out.txt", OutputRefusal::kNone},
      {"an existing folder", dir.File("folder"), OutputRefusal::kFolder},
      {"a folder that does not exist", dir.File("none/out.txt"), OutputRefusal::kFolderMissing},
      {"below a file", dir.File("existing.txt/out.txt"), OutputRefusal::kFolderMissing},
#ifdef _WIN32
      {"a device with an extension", dir.File("nul.txt"), OutputRefusal::kDevice},
      {"a device alone", "COM1", OutputRefusal::kDevice},
      {"a device with a blank", "CON ", OutputRefusal::kDevice},
      {"a stream of a file", dir.File("existing.txt:stream"), OutputRefusal::kStream},
#endif
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(RefuseUnwritableOutput(row.output), row.expected);
  }
}

}  // namespace
}  // namespace velmora
