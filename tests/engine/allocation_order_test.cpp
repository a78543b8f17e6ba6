// An export takes every large buffer it needs before it touches any file
// it writes (the output, its folders, the salvage file, a batch's folders):
// a lack of memory then fails it with every earlier file as it was. The
// program's operator new is replaced here to see where the large ones come.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "faulty_file_system.h"
#include "temp_dir.h"
#include "velmora/core/failure_text.h"
#include "velmora/export.h"

namespace {

// A buffer this large is one of the export's own, not a name or a list.
constexpr std::size_t kLarge = 32 * 1024;

std::atomic<bool> watching{false};
std::atomic<long> order{0};  // the place of each event in the run
std::atomic<long> last_large_allocation{-1};
std::atomic<long> first_touch{-1};
[[maybe_unused]] thread_local bool on_export_thread = false;

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
// The replacements pair malloc with free themselves; GCC, seeing free on
// what operator new returned once it is inlined, cannot tell.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  if (size >= kLarge && on_export_thread && watching) last_large_allocation = order++;
  return memory;
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace velmora {
namespace {

using testing::FaultyFileSystem;
using testing::FileOperation;

[[maybe_unused]] bool Touches(FileOperation operation) {
  switch (operation) {
    case FileOperation::kOpen:
    case FileOperation::kWrite:
    case FileOperation::kTruncate:
    case FileOperation::kNarrowPermissions:
    case FileOperation::kNarrowFolderPermissions:
    case FileOperation::kMakeFolders:
    case FileOperation::kRename:
    case FileOperation::kRemove: return true;
    default: return false;
  }
}

TEST(AllocationOrder, EveryLargeBufferComesBeforeAnyWrittenFileIsTouched) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer has operator new to itself";
#else
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  testing::WriteFile(box, "Date: 1\r\n\r\none\r\n.\r\n" + std::string(493, '\0') + "left over\r\n");
  const struct {
    const char* name;
    Format format;
    const char* output;
    bool salvage;
    bool make_missing_folders;
  } rows[] = {
      {"classic", Format::kClassic, "out.txt", true, false},
      {"mboxrd", Format::kMboxrd, "out.mbox", true, false},
      {"eml", Format::kEml, "eml", true, false},
      {"maildir", Format::kMaildir, "md", true, false},
      {"a batch's output folder", Format::kClassic, "o/sub/out.txt", false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FaultyFileSystem files;
    files.Watch([&box](FileOperation operation, const std::string& path) {
      long unset = -1;
      if (watching && path != box && Touches(operation)) first_touch.compare_exchange_strong(unset, order++);
    });
    ExportOptions options;
    options.format = row.format;
    options.file_system = &files;
    if (row.make_missing_folders) options.make_folders_below = dir.File("o");
    if (row.salvage) options.salvage_path = dir.File(std::string(row.name) + ".salvage");
    const std::string out = dir.File(row.output);
    last_large_allocation = -1;
    first_touch = -1;
    ExportResult result;
    // A thread of its own has no spare buffers of an earlier export.
    std::thread exporting([&] {
      on_export_thread = true;
      watching = true;
      result = Export(box.c_str(), out.c_str(), options);
      watching = false;
    });
    exporting.join();
    ASSERT_TRUE(result.ok()) << FailureLine(result);
    ASSERT_GE(first_touch, 0);
    ASSERT_GE(last_large_allocation, 0);
    EXPECT_LT(last_large_allocation, first_touch);
  }
#endif
}

}  // namespace
}  // namespace velmora
