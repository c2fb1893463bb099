// Replays every stored fuzz input (fuzz/corpus/<target>/) through the entry function its
// fuzz target drives, so the normal build keeps each reader's fixed crashes fixed.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FuzzEntries.h"
#include "engine/core/Log.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

using testing_support::ReadBytes;

// Refused inputs are what most of the corpus holds; their diagnostics are not the test's output.
using QuietLogs = testing_support::LogCapture;

class CorpusTest : public ::testing::TestWithParam<fuzzing::Target> {};

TEST_P(CorpusTest, EveryStoredInputIsHandled) {
  const fs::path dir = fs::path(VEYRIN_SOURCE_DIR) / "fuzz" / "corpus" / std::string(GetParam().name);
  ASSERT_TRUE(fs::is_directory(dir)) << dir << " is missing";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << dir << " holds no inputs";

  QuietLogs quiet;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    EXPECT_NO_THROW(GetParam().run(bytes));
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, CorpusTest, ::testing::ValuesIn(fuzzing::Targets()),
                         [](const ::testing::TestParamInfo<fuzzing::Target>& test_info) {
                           return std::string(test_info.param.name);
                         });

std::vector<std::uint8_t> Script(const std::string& text) { return {text.begin(), text.end()}; }

// Fuzzed scripts name any file; a screenshot must still land in the fuzzer's scratch folder.
TEST(FuzzScriptTest, ScreenshotsStayInTheScratchFolder) {
  testing_support::TempDir outside;
  const fs::path target = outside.path() / "shot.png";
  QuietLogs quiet;
  fuzzing::RunScript(Script("wait 1\nscreenshot " + target.string() + "\n"));
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
