#include "data/DataManager.h"

#include "data/BaseTable.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void DataManager::Initalize() {
  BaseTable::Card::Load(false);
  BaseTable::Chapter::Load(false);
  BaseTable::Gallery::Load(false);
  BaseTable::Illust::Load(false);
  BaseTable::Item::Load(false);
  BaseTable::Shop::Load(false);
  BaseTable::Stage::Load(false);
}

void DataManager::Login() {
  userData_ = std::make_unique<UserData>();
  lastCorruptBackupKey_.clear();
  try {
    userData_->Load();
  } catch (const UserDataParseError& e) {
    auto& prefs = engine::PlayerPrefs();
    std::string key = std::string(UserData::kPrefsKey) + ".corrupt";
    for (int n = 1; prefs.HasKey(key); ++n) key = std::string(UserData::kPrefsKey) + ".corrupt." + std::to_string(n);
    prefs.SetString(key, prefs.GetString(UserData::kPrefsKey));
    prefs.DeleteKey(UserData::kPrefsKey);
    lastCorruptBackupKey_ = key;
    engine::LogError(std::string(e.what()) + "; the unreadable progress was kept under \"" + key +
                     "\" and the game starts with empty progress");
    userData_->Init();
  }
}
