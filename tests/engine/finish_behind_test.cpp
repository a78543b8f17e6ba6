// Files finished on a thread of their own: each written, dated, closed and
// placed once, in the order handed over; after a failure none placed, and
// every one handed over after it closed and discarded.
#include "finish_behind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace velmora {
namespace {

// What became of one file.
struct FileLog {
  std::string bytes;
  std::int64_t date = 0;
  bool closed = false;
};

class LoggedFile final : public platform::File {
 public:
  explicit LoggedFile(FileLog* log) : log_(log) {}
  platform::ReadResult ReadAt(std::uint64_t, char*, std::size_t) override { return {}; }
  platform::Error WriteAll(const char* data, std::size_t n) override {
    log_->bytes.append(data, n);
    return {};
  }
  platform::Error TruncateIfRegular() override { return {}; }
  platform::Error Identify(platform::FileId*) const override { return {}; }
  platform::Error Size(std::uint64_t*) const override { return {}; }
  platform::Error GetPermissions(platform::Permissions*) const override { return {}; }
  platform::Error NarrowPermissions(platform::Permissions) override { return {}; }
  platform::Error LockForWriting() override { return {}; }
  platform::Error SetModificationTime(std::int64_t seconds) override {
    log_->date = seconds;
    return {};
  }
  platform::Error Close() override {
    log_->closed = true;
    return {};
  }

 private:
  FileLog* log_;
};

// Writes down what is placed and abandoned; fails the Place numbered
// fail_at (from 1), when set, and abandons that file as a destination does.
class Recorder final : public MessageFileDestination {
 public:
  explicit Recorder(int fail_at = 0) : fail_at_(fail_at) {}
  Status Create(std::uint64_t, std::uint64_t, std::unique_ptr<platform::File>*, std::string*, std::string*) override {
    return {};
  }
  Status Place(const std::string& path, const std::string& message_path) override {
    EXPECT_EQ(message_path, "name " + path);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (++places_ == fail_at_) {
      abandoned_.push_back(path);
      return Failure{ExportError::kOutputWrite, path, {}};
    }
    placed_.push_back(path);
    return {};
  }
  void Abandon(const std::string& path, const std::string& message_path) override {
    EXPECT_EQ(message_path, "name " + path);
    const std::lock_guard<std::mutex> lock(mutex_);
    abandoned_.push_back(path);
  }
  void Discard(const std::string& path, const std::string& message_path) override {
    EXPECT_EQ(message_path, "name " + path);
    const std::lock_guard<std::mutex> lock(mutex_);
    discarded_.push_back(path);
  }

  const std::vector<std::string>& placed() const { return placed_; }
  const std::vector<std::string>& discarded() const { return discarded_; }
  const std::vector<std::string>& abandoned() const { return abandoned_; }

 private:
  const int fail_at_;
  std::mutex mutex_;
  int places_ = 0;
  std::vector<std::string> placed_;
  std::vector<std::string> abandoned_;
  std::vector<std::string> discarded_;
};

// More files than wait at once, so that the writer waits for the finishing.
constexpr int kFiles = 3 * FinishBehind::kWaiting;

// Hands over files "1", "2", ... as the writer does, each with its number
// as its tail and date, until a call fails or every file is handed over;
// returns how many were handed over.
int HandOver(FinishBehind& finishing, std::vector<FileLog>* logs) {
  logs->resize(kFiles);
  for (int i = 1; i <= kFiles; ++i) {
    if (!finishing.Failed().ok()) return i - 1;
    const std::string path = std::to_string(i);
    const Status handed = finishing.HandOver(i, 0, std::make_unique<LoggedFile>(&(*logs)[i - 1]), path, "name " + path,
                                             path, path.size(), i, false);
    if (!handed.ok()) return i;
  }
  return kFiles;
}

std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> numbers;
  for (int i = from; i <= to; ++i) numbers.push_back(std::to_string(i));
  return numbers;
}

TEST(FinishBehind, FinishesEveryFileInOrder) {
  Recorder recorder;
  FinishBehind finishing(recorder);
  ASSERT_TRUE(finishing.Start());
  std::vector<FileLog> logs;
  EXPECT_EQ(HandOver(finishing, &logs), kFiles);
  EXPECT_TRUE(finishing.Finish().ok());
  EXPECT_EQ(finishing.failed_at(), 0u);
  EXPECT_EQ(recorder.placed(), Numbers(1, kFiles));
  EXPECT_TRUE(recorder.abandoned().empty());
  EXPECT_TRUE(recorder.discarded().empty());
  std::uint64_t tails = 0;
  for (int i = 1; i <= kFiles; ++i) {
    EXPECT_EQ(logs[i - 1].bytes, std::to_string(i));
    EXPECT_EQ(logs[i - 1].date, i);
    EXPECT_TRUE(logs[i - 1].closed);
    tails += logs[i - 1].bytes.size();
  }
  EXPECT_EQ(finishing.bytes_written(), tails);
}

TEST(FinishBehind, AfterAFailureNothingIsPlacedAndEveryFileHandedOverIsClosedAndDiscarded) {
  for (const int fail_at : {1, 300, kFiles}) {
    SCOPED_TRACE(fail_at);
    Recorder recorder(fail_at);
    FinishBehind finishing(recorder);
    ASSERT_TRUE(finishing.Start());
    std::vector<FileLog> logs;
    const int handed_over = HandOver(finishing, &logs);
    Status finished = finishing.Finish();
    ASSERT_FALSE(finished.ok());
    EXPECT_EQ(finished.TakeFailure().path, std::to_string(fail_at));
    EXPECT_EQ(finishing.failed_at(), static_cast<std::uint64_t>(fail_at));
    EXPECT_EQ(recorder.placed(), Numbers(1, fail_at - 1));
    EXPECT_EQ(recorder.abandoned(), Numbers(fail_at, fail_at));
    EXPECT_EQ(recorder.discarded(), Numbers(fail_at + 1, handed_over));
    for (int i = 1; i <= handed_over; ++i) EXPECT_TRUE(logs[i - 1].closed) << i;
  }
}

// Makes each file itself from the spread on: the files are made on several
// threads, in any order, and still placed in order; a file that cannot be
// made ends them there, and every file made after it is discarded.
class Maker final : public MessageFileDestination {
 public:
  Maker(std::vector<FileLog>* logs, std::uint64_t fail_at) : logs_(logs), fail_at_(fail_at) {}
  Status Create(std::uint64_t number, std::uint64_t offset, std::unique_ptr<platform::File>* file, std::string* path,
                std::string* message_path) override {
    EXPECT_EQ(offset, 10 * number);
    *path = std::to_string(number);
    *message_path = "name " + *path;
    if (number == fail_at_) return Failure{ExportError::kOutputOpen, *message_path, {}};
    *file = std::make_unique<LoggedFile>(&(*logs_)[number - 1]);
    const std::lock_guard<std::mutex> lock(mutex_);
    made_.push_back(*path);
    return {};
  }
  Status Place(const std::string& path, const std::string&) override {
    placed_.push_back(path);  // one thread at a time
    return {};
  }
  void Abandon(const std::string& path, const std::string&) override { ADD_FAILURE() << "abandoned " << path; }
  void Discard(const std::string& path, const std::string&) override { discarded_.push_back(path); }

  std::vector<std::string> placed_;
  std::vector<std::string> discarded_;
  std::vector<std::string> made_;

 private:
  std::vector<FileLog>* logs_;
  const std::uint64_t fail_at_;
  std::mutex mutex_;
};

TEST(FinishBehind, FilesMadeOnSeveralThreadsArePlacedInOrderUpToOneThatCannotBeMade) {
  // Files are placed several at a time: a failure at each place among them.
  std::vector<int> fail_ats = {0, 500};
  for (int i = 1; i <= 2 * static_cast<int>(FinishBehind::kPlacedTogether) + 1; ++i) {
    fail_ats.push_back(static_cast<int>(FinishBehind::kSpreadAfter) + i);
  }
  for (const int fail_at : fail_ats) {
    SCOPED_TRACE(fail_at);
    std::vector<FileLog> logs(kFiles);
    Maker maker(&logs, static_cast<std::uint64_t>(fail_at));
    FinishBehind finishing(maker, 4);
    ASSERT_TRUE(finishing.Start());
    for (int i = 1; i <= kFiles; ++i) {
      const std::string text = std::to_string(i);
      std::unique_ptr<platform::File> file;
      std::string path;
      std::string message_path;
      if (finishing.largest_whole() == 0) {  // before the spread, the writer makes them
        ASSERT_LE(i, static_cast<int>(FinishBehind::kSpreadAfter));
        ASSERT_TRUE(maker.Create(i, 10 * i, &file, &path, &message_path).ok());
      }
      if (!finishing.HandOver(i, 10 * i, std::move(file), path, message_path, text, text.size(), i, false).ok()) break;
    }
    EXPECT_EQ(finishing.threads_started(), 4u);
    const Status finished = finishing.Finish();
    EXPECT_EQ(finished.ok(), fail_at == 0);
    const int last = fail_at == 0 ? kFiles : fail_at - 1;
    EXPECT_EQ(finishing.failed_at(), static_cast<std::uint64_t>(fail_at));
    EXPECT_EQ(maker.placed_, Numbers(1, last));
    // Every file made is placed or discarded, once, and closed.
    std::vector<std::string> ends = maker.placed_;
    ends.insert(ends.end(), maker.discarded_.begin(), maker.discarded_.end());
    std::sort(ends.begin(), ends.end());
    std::sort(maker.made_.begin(), maker.made_.end());
    EXPECT_EQ(ends, maker.made_);
    for (const std::string& made : maker.made_) {
      const FileLog& log = logs[std::stoul(made) - 1];
      EXPECT_TRUE(log.closed) << made;
    }
    for (int i = 1; i <= last; ++i) {
      EXPECT_EQ(logs[i - 1].bytes, std::to_string(i));
      EXPECT_EQ(logs[i - 1].date, i);
    }
  }
}

// Large texts made into files on several threads: the writer waits for
// the bytes waiting to be written, not for room among the files, and is
// woken each time for more; every file is placed whole, in order.
TEST(FinishBehind, AWriterWaitingForBytesToBeWrittenGoesOnUntilTheEnd) {
  constexpr int kLarge = 400;
  constexpr std::size_t kText = 40 * 1024;
  static_assert(kLarge * kText > 3 * FinishBehind::kWaitingBytes && kText <= FinishBehind::kLargestWhole);
  std::vector<FileLog> logs(kLarge);
  Maker maker(&logs, 0);
  FinishBehind finishing(maker, 4);
  ASSERT_TRUE(finishing.Start());
  for (int i = 1; i <= kLarge; ++i) {
    const std::string text(kText, static_cast<char>('a' + i % 26));
    std::unique_ptr<platform::File> file;
    std::string path;
    std::string message_path;
    if (finishing.largest_whole() == 0) {  // before the spread, the writer makes them
      ASSERT_TRUE(maker.Create(i, 10 * i, &file, &path, &message_path).ok());
    }
    ASSERT_TRUE(finishing.HandOver(i, 10 * i, std::move(file), path, message_path, text, text.size(), i, false).ok());
  }
  ASSERT_TRUE(finishing.Finish().ok());
  EXPECT_EQ(maker.placed_, Numbers(1, kLarge));
  for (int i = 1; i <= kLarge; ++i) {
    EXPECT_EQ(logs[i - 1].bytes, std::string(kText, static_cast<char>('a' + i % 26))) << i;
    EXPECT_TRUE(logs[i - 1].closed) << i;
  }
  EXPECT_EQ(finishing.bytes_written(), kLarge * kText);
}

}  // namespace
}  // namespace velmora
