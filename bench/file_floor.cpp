// The floor of writing one file per message: creates, writes and closes
// files of the given sizes in a new folder, one after another, as plainly
// as the system allows (names relative to the open folder, no checks, no
// times). With "maildir", each file is made in tmp/ and renamed into cur/,
// as a delivery does. The benchmark times it against the export's eml and
// maildir outputs of the same messages.
//
//   file_floor SIZES OUTPUT [maildir]
//   SIZES: a file of sizes in bytes, one a line, in the order to write them
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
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
  if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "maildir") != 0)) {
    std::fprintf(stderr, "usage: file_floor SIZES OUTPUT [maildir]\n");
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
  const bool maildir = argc == 4;
  const int folder = OpenFolder(out);
  if (folder < 0) return Fail(out);
  const int tmp = maildir ? OpenFolder(out + "/tmp") : folder;
  const int cur = maildir ? OpenFolder(out + "/cur") : folder;
  if (tmp < 0 || cur < 0) return Fail(out);
  const std::vector<char> text(largest, 'x');
  char name[32];
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::snprintf(name, sizeof name, "%05zu.eml", i + 1);
    const int fd = openat(tmp, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(name);
    if (write(fd, text.data(), sizes[i]) != static_cast<ssize_t>(sizes[i])) return Fail(name);
    if (close(fd) != 0) return Fail(name);
    if (maildir && renameat(tmp, name, cur, name) != 0) return Fail(name);
  }
  return 0;
}
