#include "simplayer/TempFolder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

#include "simplayer/StageTable.h"

namespace simplayer {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder at " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

AssetOverlay::AssetOverlay(const fs::path& assets, const std::string& tableText) : folder_("veyrin-sim-assets") {
  std::error_code ec;
  if (!fs::is_directory(assets, ec))
    throw std::runtime_error("the asset folder " + assets.string() +
                             " does not exist; build the game or pass --assets");
  // Plain files, not symbolic links, which the game's data check refuses as images: hard links
  // where the folders share a file system, copies where not.
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    // Lexically: fs::relative follows links, and would put a font linked to the system's file
    // at that file's own place.
    const fs::path relative = entry.path().lexically_relative(assets);
    if (relative == "BaseTable.json") continue;
    const fs::path target = path() / relative;
    if (entry.is_directory()) {
      fs::create_directories(target, ec);
    } else {
      fs::create_hard_link(entry.path(), target, ec);
      if (ec) fs::copy_file(entry.path(), target, ec);
    }
    if (ec)
      throw std::runtime_error("cannot put " + entry.path().string() + " in " + target.string() + ": " + ec.message());
  }
  WriteTextFile(path() / "BaseTable.json", tableText);
}

}  // namespace simplayer
