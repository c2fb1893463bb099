// What the package tells the player and the software centre agrees with the program itself:
// the manual page covers every option and names the version, and so does the metadata.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "Options.h"
#include "support/FileText.h"

namespace {

using testing_support::Contains;
using testing_support::ReadAll;

const std::filesystem::path kPackaging = std::filesystem::path(VEYRIN_SOURCE_DIR) / "packaging";

// "--data-dir" as roff writes it: "\-\-data\-dir".
std::string Roff(const std::string& option) {
  std::string out;
  for (char c : option) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST(ShippedDocumentsTest, TheManualPageDescribesEveryOptionOfTheHelp) {
  const std::string page = ReadAll(kPackaging / "veyrin.6");
  ASSERT_FALSE(page.empty()) << "expected the manual page in " << kPackaging;
  std::istringstream help(HelpText());
  int options = 0;
  for (std::string line; std::getline(help, line);) {
    if (!line.starts_with("  -")) continue;
    const std::string option = line.substr(2, line.find_first_of(" ,", 2) - 2);
    ++options;
    EXPECT_TRUE(Contains(page, ".B " + Roff(option)) || Contains(page, ".BI " + Roff(option)) ||
                Contains(page, ".BR " + Roff(option)))
        << "expected an entry on " << option << " in veyrin.6";
  }
  EXPECT_GT(options, 0) << "expected options in the help";
  EXPECT_TRUE(Contains(page, std::string("\"veyrin ") + VEYRIN_VERSION + "\""))
      << "expected the manual page's heading to name version " << VEYRIN_VERSION;
}

TEST(ShippedDocumentsTest, TheMetadataNamesThisVersionAndTheLauncher) {
  const std::string metainfo = ReadAll(kPackaging / "com.example.veyrin.metainfo.xml");
  EXPECT_TRUE(Contains(metainfo, std::string("<release version=\"") + VEYRIN_VERSION + "\""))
      << "expected a release entry for " << VEYRIN_VERSION;
  EXPECT_TRUE(Contains(metainfo, "<launchable type=\"desktop-id\">veyrin.desktop</launchable>"));
  const std::string changelog = ReadAll(kPackaging / "changelog");
  EXPECT_TRUE(changelog.starts_with(std::string("veyrin (") + VEYRIN_VERSION + ")"))
      << "expected the package's changelog to start at " << VEYRIN_VERSION;
}

// What a player or a packager reads names no placeholder site: the links in the game are its
// own pages and the software centre's page of the id the metadata gives.
TEST(ShippedDocumentsTest, NoPlaceholderAddressIsShipped) {
  const std::filesystem::path source(VEYRIN_SOURCE_DIR);
  for (const auto& folder : {source / "packaging", source / "assets"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      EXPECT_FALSE(Contains(ReadAll(entry.path()), "example.com")) << "expected no example.com in " << entry.path();
    }
  EXPECT_FALSE(Contains(ReadAll(source / "cmake" / "Install.cmake"), "example.com"));
  EXPECT_TRUE(Contains(ReadAll(kPackaging / "com.example.veyrin.metainfo.xml"), "<id>com.example.veyrin</id>"))
      << "expected the id \"Rate Veyrin\" opens (appstream://com.example.veyrin)";
}

}  // namespace
