#include "BenchAssets.h"

#include "data/BaseTable.h"

namespace bench_assets {

namespace fs = std::filesystem;

void ForgetTables() {
  BaseTable::Card::ResetForTests();
  BaseTable::Chapter::ResetForTests();
  BaseTable::Gallery::ResetForTests();
  BaseTable::Illust::ResetForTests();
  BaseTable::Item::ResetForTests();
  BaseTable::Shop::ResetForTests();
  BaseTable::Stage::ResetForTests();
}

void Link(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove(to, ec);
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to);
}

void LinkBuiltAssetsExceptTable(const fs::path& dir) {
  const fs::path shippedDir = VEYRIN_BENCH_ASSET_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(shippedDir)) {
    // Lexically: fs::relative follows links, and would put a font linked to the system's file
    // at that file's own place.
    const fs::path to = dir / entry.path().lexically_relative(shippedDir);
    if (entry.is_directory())
      fs::create_directories(to);
    else if (entry.path().filename() != "BaseTable.json")
      Link(entry.path(), to);
  }
}

}  // namespace bench_assets
