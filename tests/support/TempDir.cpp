/*
 * Makes a uniquely named folder on construction and removes it on destruction.
 */
#include "support/TempDir.h"

#include <atomic>
#include <fstream>
#include <random>
#include <system_error>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // The random number keeps test processes that run at once apart; the counter does so within one
  // process.
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = fs::temp_directory_path() / ("veyrin-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  // The overload taking an error_code reports a failed removal there instead of throwing from the
  // destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& content) const {
  fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

}  // namespace testing_support
