// Shows that the console edition's cost grows with its input, not faster:
// each case is timed at four sizes, each twice the one before, and the
// times are printed beside the size ratio (×8 from the first to the last
// size should cost about ×8 in time).
//
//   linear_growth [list|batch] [WORK_FOLDER]
//
// Cases: --list of messages whose Subject is a long run of unfinished
// encoded words ("=?a?B?xx" repeated), and --batch over a folder of many
// tiny mailboxes.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int RunQuietly(std::vector<std::string> args) {
  std::ostringstream out;
  std::ostringstream err;
  args.insert(args.begin(), "velmora-export");
  return velmora::cli::Run(args, out, err);
}

// Best of three runs, to keep the noise of a shared machine down.
double BestOfThree(const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) best = std::min(best, SecondsOf(work));
  return best;
}

void Report(const char* what, const std::vector<std::size_t>& sizes, const std::vector<double>& seconds) {
  std::printf("%s\n", what);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::printf("  size %8zu (x%-2zu)  %8.4f s  (x%.1f)\n", sizes[i], sizes[i] / sizes[0], seconds[i],
                seconds[i] / seconds[0]);
  }
}

void ListLongSubject(const fs::path& work) {
  constexpr int kMessages = 64;  // enough work to time well
  std::vector<std::size_t> sizes;
  std::vector<double> seconds;
  for (std::size_t kib = 25; kib <= 200; kib *= 2) {
    std::string subject;
    while (subject.size() < kib * 1024) subject += "=?a?B?xx";
    const fs::path box = work / ("subject-" + std::to_string(kib) + ".mbx");
    std::string message = "Date: Tue, 3 Mar 2009 09:14:55 +0900\r\nSubject: " + subject + "\r\n\r\nbody\r\n.\r\n";
    message.resize((message.size() + 511) / 512 * 512, ' ');
    std::string mailbox;
    for (int i = 0; i < kMessages; ++i) mailbox += message;
    WriteFile(box, mailbox);
    sizes.push_back(kib * 1024);
    seconds.push_back(BestOfThree([&] { RunQuietly({"--list", box.string()}); }));
  }
  Report("--list, 64 messages, each Subject a run of unfinished encoded words (bytes of one Subject):", sizes, seconds);
}

void BatchOfTinyMailboxes(const fs::path& work) {
  std::vector<std::size_t> sizes;
  std::vector<double> seconds;
  for (std::size_t count = 1000; count <= 8000; count *= 2) {
    const fs::path folder = work / ("batch-" + std::to_string(count));
    fs::create_directories(folder);
    for (std::size_t i = 0; i < count; ++i) {
      WriteFile(folder / ("box" + std::to_string(i) + ".mbx"), "Date: 1\r\nx\r\n.\r\n");
    }
    sizes.push_back(count);
    seconds.push_back(BestOfThree([&] { RunQuietly({"--batch", "-q", folder.string()}); }));
  }
  Report("--batch over a folder of tiny mailboxes (mailboxes):", sizes, seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "velmora-linear-growth";
  fs::remove_all(work);
  fs::create_directories(work);
  if (only.empty() || only == "list") ListLongSubject(work);
  if (only.empty() || only == "batch") BatchOfTinyMailboxes(work);
  fs::remove_all(work);
  return 0;
}
