// The standard streams at start: closed ones are opened on the null device
// before any file is opened, so that no file takes their place.
#include "velmora/platform/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "temp_dir.h"
#include "velmora/platform/file_system.h"

namespace velmora {
namespace {

// In a child process: closes the descriptors, starts as a program does,
// opens `path` for writing and writes to standard error. Returns what the
// child reported: bit 0..2 set for each stream found closed, 8 for a failure.
int StartWithClosed(const std::vector<int>& closed, const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    for (const int fd : closed) ::close(fd);
    const platform::StandardStreams found = platform::OpenClosedStandardStreams();
    std::unique_ptr<platform::File> file;
    if (!platform::SystemFileSystem().Open(path, platform::OpenMode::kWriteCreate, &file).ok()) ::_exit(8);
    std::fputs("meant for the terminal\n", stderr);
    std::fflush(stderr);
    if (::write(STDERR_FILENO, "again\n", 6) < 0) ::_exit(8);
    if (!file->Close().ok()) ::_exit(8);
    ::_exit((found.input_was_closed ? 1 : 0) | (found.output_was_closed ? 2 : 0) | (found.error_was_closed ? 4 : 0));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OpenClosedStandardStreams, AFileOpenedLaterNeverTakesTheirPlace) {
  const struct {
    const char* name;
    std::vector<int> closed;
    int found;
  } kCases[] = {
      {"error", {2}, 4}, {"input and error", {0, 2}, 5}, {"output and error", {1, 2}, 6}, {"all three", {0, 1, 2}, 7},
      {"none", {}, 0},
  };
  testing::TempDir dir;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".txt");
    EXPECT_EQ(StartWithClosed(c.closed, path), c.found);
    EXPECT_EQ(testing::ReadFile(path), "");
  }
}

}  // namespace
}  // namespace velmora
