#pragma once

#include <filesystem>
#include <string>

namespace simplayer {

// A fresh folder under the system's temp folder, removed with its contents at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "veyrin-sim");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The game's asset folder as the game would see it with another table: a folder of links to
// every file of `assets` but the table, and `tableText` as BaseTable.json.
class AssetOverlay {
 public:
  AssetOverlay(const std::filesystem::path& assets, const std::string& tableText);
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
};

}  // namespace simplayer
