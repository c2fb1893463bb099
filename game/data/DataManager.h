#pragma once

#include <memory>
#include <string>
#include <utility>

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
  // kept aside under "user-data.corrupt" (or ".corrupt.1", …) and the player starts afresh
  // instead of being stuck. When only some entries cannot be read, the text is kept aside
  // all the same, so nothing is lost, and the readable rest is stored and played on.
  void Login();

  // The key the last Login kept the stored text under; empty when it could read all of it.
  const std::string& lastCorruptBackupKey() const { return lastCorruptBackupKey_; }
  // True once after a Login that set the whole progress aside, so that the player is told
  // once; later Logins that read their progress leave an untold notice pending.
  bool TakeProgressSetAsideNotice() { return std::exchange(progressSetAsideNotice_, false); }

 private:
  std::unique_ptr<UserData> userData_;
  std::string lastCorruptBackupKey_;
  bool progressSetAsideNotice_ = false;
};
