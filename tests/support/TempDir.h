#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder under the system temp folder, removed with everything in it at the end of the
// test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `content` to `relative` below the folder, making the folders on the way.
  void Write(const std::string& relative, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
