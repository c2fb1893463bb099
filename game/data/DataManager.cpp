#include "data/DataManager.h"

#include "data/BaseTable.h"
#include "data/DataCheck.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void DataManager::Initalize() {
  BaseTable::LoadAll(false);
  // Broken references would otherwise fail one screen at a time, long after start-up.
  std::vector<std::string> faults = DataCheck::FindFaults(DataCheck::ForThisGame());
  if (!faults.empty()) throw DataCheck::FaultsError(std::move(faults));
}

namespace {
// Copies the stored progress under the first free backup key and answers that key. The copy
// is the value's text whatever its type (an integer's digits, another JSON value's JSON), so
// progress stored in a form the game cannot read is still kept.
std::string KeepStoredProgressAside() {
  auto& prefs = engine::PlayerPrefs();
  const std::string base = std::string(UserData::kPrefsKey) + ".corrupt";
  std::string key = base;
  for (int n = 1; prefs.HasKey(key); ++n) key = base + "." + std::to_string(n);
  prefs.SetString(key, prefs.GetText(UserData::kPrefsKey));
  return key;
}
}  // namespace

void DataManager::Login() {
  userData_ = std::make_unique<UserData>();
  lastCorruptBackupKey_.clear();
  std::vector<std::string> leftOut;
  try {
    leftOut = userData_->Load();
  } catch (const UserDataParseError& e) {
    lastCorruptBackupKey_ = KeepStoredProgressAside();
    engine::PlayerPrefs().DeleteKey(UserData::kPrefsKey);
    progressSetAsideNotice_ = true;
    engine::LogError(std::string(e.what()) + "; the unreadable progress was kept under \"" + lastCorruptBackupKey_ +
                     "\" and the game starts with empty progress");
    userData_->Init();
    return;
  }
  if (leftOut.empty()) return;
  lastCorruptBackupKey_ = KeepStoredProgressAside();
  // The readable rest replaces the text, so that the next Login does not keep another copy.
  userData_->Save();
  engine::LogWarning("user-data: the progress as it was stored is kept under \"" + lastCorruptBackupKey_ +
                     "\"; the game goes on with the entries it could read");
}
