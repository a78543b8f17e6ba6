// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

// Paths in the tests are UTF-8 text, as everywhere above the platform layer
// (on Windows the standard library's narrow paths are in the ANSI code page).
std::filesystem::path Utf8Path(std::string_view utf8);
std::string Utf8String(const std::filesystem::path& path);

class TempDir {
 public:
  // In the system's folder for temporary files, or in `parent`.
  TempDir();
  explicit TempDir(const std::filesystem::path& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` (UTF-8, "/" between folders) inside the folder, as
  // UTF-8 in the system's spelling.
  std::string File(std::string_view name) const { return Utf8String((path_ / Utf8Path(name)).make_preferred()); }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);
// The names in a folder, sorted; none when it does not exist.
std::vector<std::string> FolderNames(const std::string& folder);
void WriteFile(const std::string& path, std::string_view bytes);

}  // namespace velmora::testing
