#include "data/DataManager.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "data/BaseTable.h"
#include "data/DataCheck.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"

namespace fs = std::filesystem;
using Kept = DataManager::ProgressNotice::Kept;

void DataManager::Initalize() {
  BaseTable::LoadAll(false);
  // Broken references would otherwise fail one screen at a time, long after start-up.
  std::vector<std::string> faults = DataCheck::FindFaults(DataCheck::ForThisGame());
  if (!faults.empty()) throw DataCheck::FaultsError(std::move(faults));
}

namespace {

fs::path DataFolder() {
  const engine::Engine& engine = engine::Engine::Current();
  if (!engine.config().dataDir.empty()) return engine.config().dataDir;
  return engine::PlayerPrefs().file().parent_path();
}

// "progress-kept-2027-01-05T01-40-00.json" in local time, or the first free name after it.
std::optional<std::string> FreeKeptFileName(const fs::path& folder, std::string& fault) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "";
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &local);
  const std::string base = std::string("progress-kept-") + stamp;
  for (int n = 0; n < 1000; ++n) {
    std::string name = base + (n == 0 ? "" : "-" + std::to_string(n)) + ".json";
    std::error_code ec;
    // symlink_status: a dangling link still takes the name.
    const fs::file_status status = fs::symlink_status(folder / name, ec);
    if (status.type() == fs::file_type::not_found) return name;
    if (ec) {
      fault = "cannot check '" + (folder / name).string() + "': " + ec.message();
      return std::nullopt;
    }
  }
  fault = "every name for the copy in '" + folder.string() + "' is taken";
  return std::nullopt;
}

// Keeps the stored progress, in full, under the first free backup key or, when the
// preferences file cannot hold it twice, in a file of its own. The copy is the value's text
// whatever its type (an integer's digits, another JSON value's JSON), so progress stored in a
// form the game cannot read is still kept. `fault` says why it was kept nowhere.
DataManager::ProgressNotice KeepStoredProgressAside(std::string& fault) {
  auto& prefs = engine::PlayerPrefs();
  const std::string text = prefs.GetText(UserData::kPrefsKey);
  const std::string base = std::string(UserData::kPrefsKey) + ".corrupt";
  std::string key = base;
  for (int n = 1; prefs.HasKey(key); ++n) key = base + "." + std::to_string(n);
  // Taken also when the write failed: it waits in memory, and the file still holds the progress.
  if (prefs.SetString(key, text) || prefs.HasKey(key)) return {Kept::UnderKey, key};

  const fs::path folder = DataFolder();
  std::optional<std::string> name = FreeKeptFileName(folder, fault);
  if (!name) return {Kept::Nowhere, {}};
  if (std::optional<engine::FileWriteError> written = prefs.WriteFile(folder / *name, text)) {
    fault = written->message;
    return {Kept::Nowhere, {}};
  }
  return {Kept::InFile, *name};
}

std::string WhereKept(const DataManager::ProgressNotice& kept) {
  if (kept.kept == Kept::UnderKey) return "under \"" + kept.where + "\" in the preferences";
  return "in '" + (DataFolder() / kept.where).string() + "'";
}

// The stored text stays on disk as it is: the store writes nothing more this run.
void PlayWithoutSaving(const std::string& fault) {
  engine::PlayerPrefs().KeepFileAsItIs(
      "the stored progress could not be copied (" + fault + "), so it is kept as it is",
      "the stored progress could not be copied");
}

}  // namespace

void DataManager::Login() {
  userData_ = std::make_unique<UserData>();
  lastCorruptBackupKey_.clear();
  lastKeptFile_.clear();
  std::vector<std::string> leftOut;
  std::string fault;
  try {
    leftOut = userData_->Load();
  } catch (const UserDataParseError& e) {
    const ProgressNotice kept = KeepStoredProgressAside(fault);
    notice_ = kept;
    userData_->Init();
    if (kept.kept == Kept::Nowhere) {
      PlayWithoutSaving(fault);
      engine::LogError(std::string(e.what()) + "; it could not be copied (" + fault +
                       "), so the game starts with empty progress and saves nothing, leaving the stored text as it is");
      return;
    }
    (kept.kept == Kept::UnderKey ? lastCorruptBackupKey_ : lastKeptFile_) = kept.where;
    engine::PlayerPrefs().DeleteKey(UserData::kPrefsKey);
    engine::LogError(std::string(e.what()) + "; the unreadable progress was kept " + WhereKept(kept) +
                     " and the game starts with empty progress");
    return;
  }
  if (leftOut.empty()) return;
  const ProgressNotice kept = KeepStoredProgressAside(fault);
  if (kept.kept == Kept::Nowhere) {
    notice_ = kept;
    PlayWithoutSaving(fault);
    engine::LogError("user-data: the progress as it was stored could not be copied (" + fault +
                     "); the game goes on with the entries it could read and saves nothing, leaving the stored text "
                     "as it is");
    return;
  }
  (kept.kept == Kept::UnderKey ? lastCorruptBackupKey_ : lastKeptFile_) = kept.where;
  // The readable rest replaces the text, so that the next Login does not keep another copy.
  userData_->Save();
  engine::LogWarning("user-data: the progress as it was stored is kept " + WhereKept(kept) +
                     "; the game goes on with the entries it could read");
}
