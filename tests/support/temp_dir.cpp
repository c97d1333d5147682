/*
 * Makes a uniquely named folder for a test, writes and names files in it, and deletes it with the
 * object; free functions read a file back, list a folder and make sample text.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quira::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quira10-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so path_ is taken from pattern
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Taking the error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::PathOf(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::string file = PathOf(name);
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file);
  return file;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string NumberedLines(int count) {
  std::string text;
  // Counting from 10001 keeps the numbers five digits wide up to 89999 lines, so the lines also
  // sort as text in their order.
  for (int i = 1; i <= count; ++i) text += "line" + std::to_string(10000 + i) + " of the text\n";
  return text;
}

}  // namespace quira::testing
