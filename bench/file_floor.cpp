// The floor of writing one file per message: creates, writes and closes
// files of the given sizes in a new folder, as plainly as the system
// allows (names relative to the open folder, no checks, no times). With
// "maildir", each file is made in tmp/ and renamed into cur/, as a
// delivery does. With THREADS, that many threads make the files, each
// taking the next one to make. The benchmark times it against the export's
// eml and maildir outputs of the same messages, on as many threads.
//
//   file_floor SIZES OUTPUT [maildir] [THREADS]
//   SIZES: a file of sizes in bytes, one a line, in the order to write them
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

int Fail(const std::string& what) {
  std::perror(what.c_str());
  return 1;
}

int OpenFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0) return -1;
  return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
  bool maildir = false;
  int threads = 1;
  bool usable = argc >= 3;
  for (int i = 3; i < argc && usable; ++i) {
    if (std::strcmp(argv[i], "maildir") == 0) {
      maildir = true;
    } else {
      threads = std::atoi(argv[i]);
      usable = threads >= 1 && threads <= 64;
    }
  }
  if (!usable) {
    std::fprintf(stderr, "usage: file_floor SIZES OUTPUT [maildir] [THREADS]\n");
    return 2;
  }
  std::vector<std::size_t> sizes;
  std::size_t largest = 0;
  if (std::FILE* in = std::fopen(argv[1], "r")) {
    unsigned long long size = 0;
    while (std::fscanf(in, "%llu", &size) == 1) {
      sizes.push_back(size);
      if (size > largest) largest = size;
    }
    std::fclose(in);
  } else {
    return Fail(argv[1]);
  }
  const std::string out = argv[2];
  const int folder = OpenFolder(out);
  if (folder < 0) return Fail(out);
  const int tmp = maildir ? OpenFolder(out + "/tmp") : folder;
  const int cur = maildir ? OpenFolder(out + "/cur") : folder;
  if (tmp < 0 || cur < 0) return Fail(out);
  const std::vector<char> text(largest, 'x');
  std::atomic<std::size_t> next{0};
  std::atomic<int> status{0};
  const auto make = [&] {
    char name[32];
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < sizes.size();) {
      std::snprintf(name, sizeof name, "%05zu.eml", i + 1);
      const int fd = openat(tmp, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 || write(fd, text.data(), sizes[i]) != static_cast<ssize_t>(sizes[i]) || close(fd) != 0 ||
          (maildir && renameat(tmp, name, cur, name) != 0)) {
        status = Fail(name);
        return;
      }
    }
  };
  std::vector<std::thread> others;
  for (int t = 1; t < threads; ++t) others.emplace_back(make);
  make();
  for (std::thread& thread : others) thread.join();
  return status;
}
