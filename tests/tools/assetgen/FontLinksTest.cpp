#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The build's asset folder links its fonts to the system's files rather than holding copies.
// The links must be absolute, or a copy of the folder elsewhere (the tests' and benchmarks'
// hard-linked folders, a folder moved by hand) would lose its text.
TEST(FontLinksTest, EveryFontIsAnAbsoluteLinkToAReadableFile) {
  const fs::path fonts = fs::path(VEYRIN_TEST_ASSET_DIR) / "Fonts";
  for (const char* name :
       {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"}) {
    SCOPED_TRACE(name);
    const fs::path font = fonts / name;
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(font))) << font << " is a copy, not a link";
    const fs::path target = fs::read_symlink(font);
    EXPECT_TRUE(target.is_absolute()) << font << " -> " << target;
    EXPECT_TRUE(fs::is_regular_file(target)) << font << " -> " << target << " leads to no file";
    EXPECT_GT(fs::file_size(target), 0u) << target;
  }
}

}  // namespace
