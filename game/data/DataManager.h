#pragma once

#include <memory>

#include "data/UserData.h"
#include "frame/MonoSingleton.h"

// Loads the data tables at start-up and owns the player's progress once logged in.
class DataManager : public MonoSingleton<DataManager> {
 public:
  // None until Login.
  UserData* userData() const { return userData_.get(); }

  void Initalize() override;
  void Reset() override {}
  // A new progress object, loaded from the preferences store. Unreadable stored progress is
  // kept aside under "user-data.corrupt" and the player starts afresh instead of being stuck.
  void Login();

  // The key an unreadable progress text was kept under by the last Login; empty when none.
  const std::string& lastCorruptBackupKey() const { return lastCorruptBackupKey_; }

 private:
  std::unique_ptr<UserData> userData_;
  std::string lastCorruptBackupKey_;
};
