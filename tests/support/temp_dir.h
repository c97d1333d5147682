#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quira::testing {

// A folder of its own under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes bytes to name inside the folder and returns the file's full path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  std::string PathOf(std::string_view name) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);

// The names of the files in folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

// count numbered lines ("line10001 of the text"), each ended by a line feed, so that their order can be
// read back.
std::string NumberedLines(int count);

}  // namespace quira::testing
