#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "data/UserData.h"
#include "frame/MonoSingleton.h"

// Loads the data tables at start-up and owns the player's progress once logged in.
class DataManager : public MonoSingleton<DataManager> {
 public:
  // Where progress the game could not use was kept, for telling the player.
  struct ProgressNotice {
    enum class Kept {
      UnderKey,  // in the preferences, under `where`
      InFile,    // in its own file, named `where`, in the data folder
      Nowhere,   // not copied: the stored text is left as it is and nothing is saved
    };
    Kept kept = Kept::UnderKey;
    std::string where;
  };

  // None until Login.
  UserData* userData() const { return userData_.get(); }

  void Initalize() override;
  void Reset() override {}
  // A new progress object, loaded from the preferences store. Stored progress the game cannot
  // use is kept in full before anything else is written: under "user-data.corrupt" (or
  // ".corrupt.1", …) when it fits the preferences file, otherwise in a file of its own in the
  // data folder ("progress-kept-<time>.json"). Unreadable progress is then set aside and the
  // player starts afresh; when only some entries cannot be read, the readable rest is stored
  // and played on. When the text can be kept nowhere, the game plays on without saving, so
  // that the preferences file keeps it as it is.
  void Login();

  // The key the last Login kept the stored text under; empty when it kept none there.
  const std::string& lastCorruptBackupKey() const { return lastCorruptBackupKey_; }
  // The file in the data folder the last Login kept the stored text in; empty when none.
  const std::string& lastKeptFile() const { return lastKeptFile_; }
  // Once after a Login that set the whole progress aside, or could keep it nowhere, so that
  // the player is told once; later Logins that read their progress leave an untold notice.
  std::optional<ProgressNotice> TakeProgressSetAsideNotice() { return std::exchange(notice_, std::nullopt); }

 private:
  std::unique_ptr<UserData> userData_;
  std::string lastCorruptBackupKey_;
  std::string lastKeptFile_;
  std::optional<ProgressNotice> notice_;
};
