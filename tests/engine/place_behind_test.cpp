// Files placed on a thread of their own: each placed once, in the order
// handed over, and after a failure none placed, every one handed over after
// it abandoned.
#include "place_behind.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Writes down what is placed and abandoned; fails the Place numbered
// fail_at (from 1), when set, and abandons that file as a destination does.
class Recorder final : public MessageFileDestination {
 public:
  explicit Recorder(int fail_at = 0) : fail_at_(fail_at) {}
  Status Create(std::unique_ptr<platform::File>* /*file*/, std::string* path, std::string* name) override {
    *path = *name = std::to_string(++created_);
    return {};
  }
  Status Place(const std::string& path) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (++places_ == fail_at_) {
      abandoned_.push_back(path);
      return Failure{ExportError::kOutputWrite, path, {}};
    }
    placed_.push_back(path);
    return {};
  }
  void Abandon(const std::string& path) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    abandoned_.push_back(path);
  }

  const std::vector<std::string>& placed() const { return placed_; }
  const std::vector<std::string>& abandoned() const { return abandoned_; }

 private:
  const int fail_at_;
  int created_ = 0;
  std::mutex mutex_;
  int places_ = 0;
  std::vector<std::string> placed_;
  std::vector<std::string> abandoned_;
};

// Makes and hands over files as the writer does, until a call fails or
// `files` are handed over; returns how many Place calls were made.
int HandOver(PlaceBehind& placing, int files) {
  for (int i = 0; i < files; ++i) {
    std::unique_ptr<platform::File> file;
    std::string path;
    std::string name;
    if (!placing.Create(&file, &path, &name).ok()) return i;
    if (!placing.Place(path).ok()) return i + 1;
  }
  return files;
}

std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> numbers;
  for (int i = from; i <= to; ++i) numbers.push_back(std::to_string(i));
  return numbers;
}

// More files than wait at once, so that the writer waits for the placing.
constexpr int kFiles = 3 * PlaceBehind::kWaiting;

TEST(PlaceBehind, PlacesEveryFileInOrder) {
  Recorder recorder;
  PlaceBehind placing(recorder);
  ASSERT_TRUE(placing.Start());
  EXPECT_EQ(HandOver(placing, kFiles), kFiles);
  EXPECT_TRUE(placing.Finish().ok());
  EXPECT_EQ(placing.failed_at(), 0u);
  EXPECT_EQ(recorder.placed(), Numbers(1, kFiles));
  EXPECT_TRUE(recorder.abandoned().empty());
}

TEST(PlaceBehind, AfterAFailureNothingIsPlacedAndEveryFileHandedOverIsAbandoned) {
  for (const int fail_at : {1, 700, kFiles}) {
    SCOPED_TRACE(fail_at);
    Recorder recorder(fail_at);
    PlaceBehind placing(recorder);
    ASSERT_TRUE(placing.Start());
    const int handed_over = HandOver(placing, kFiles);
    Status finished = placing.Finish();
    ASSERT_FALSE(finished.ok());
    EXPECT_EQ(finished.TakeFailure().path, std::to_string(fail_at));
    EXPECT_EQ(placing.failed_at(), static_cast<std::uint64_t>(fail_at));
    EXPECT_EQ(recorder.placed(), Numbers(1, fail_at - 1));
    EXPECT_EQ(recorder.abandoned(), Numbers(fail_at, handed_over));
  }
}

}  // namespace
}  // namespace velmora
