// The player hears once, in the main scene, that progress cannot be saved; and progress stored
// in a form the game cannot read is kept aside as its original text.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "frame/MainSceneScript.h"
#include "frame/ToastPopupScript.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

namespace {

// The tests replace the file writer, change a preference to cause a write, and run a frame so that
// the main scene can show the failure.
class SaveFailureToastTest : public testing_support::GameFixture {
 protected:
  // Writes fail with `error` while `failing_` is set.
  void Inject(int error, std::string reason) {
    // The writer copies the error and reason but reads failing_ through this at each write, so a
    // test can mend or break the disk without injecting again. The fixture must outlive any write
    // made through it.
    engine_->prefs().SetFileWriter(
        [this, error, reason](const std::filesystem::path& file,
                              std::string_view text) -> std::optional<engine::FileWriteError> {
          if (failing_) return engine::FileWriteError{error, "cannot write " + file.string(), reason};
          return engine::WriteFileAtomicallyNoFollow(file, text);
        });
  }
  ToastPopupScript& toast() { return *MainSceneScript::i()->toastScript; }
  // Checks visibility too, since the label keeps its text after the toast closes.
  bool Toasting(const std::string& text) { return toast().object().activeSelf() && toast().uiMessage->text == text; }

  bool failing_ = true;
  testing_support::LogCapture quiet_;
};

TEST_F(SaveFailureToastTest, AFullDiskIsToldOnceUntilSavingWorksAgain) {
  Boot(1);
  Inject(ENOSPC, "no space left on device");
  SoundManager::i()->SetBgmMute(true);
  Frames(1);
  EXPECT_TRUE(Toasting("Progress cannot be saved: the disk is full"))
      << "got \"" << toast().uiMessage->text << "\", shown " << toast().object().activeSelf();

  // The first toast has to be gone before the next failure, or a second telling could not be told
  // apart from it.
  Wait(ToastPopupScript::kShowSeconds + 0.1f);
  ASSERT_FALSE(toast().object().activeSelf());
  SoundManager::i()->SetSfxMute(true);
  Frames(2);
  EXPECT_FALSE(toast().object().activeSelf()) << "the same run of failures is not told again";

  failing_ = false;
  // This write gets through, as the empty pending state shows, and so ends the run of failures.
  // Without it the next failure would belong to the old run and stay untold.
  SoundManager::i()->SetBgmMute(false);
  EXPECT_FALSE(engine_->prefs().pending());
  failing_ = true;
  SoundManager::i()->SetBgmMute(true);
  Frames(1);
  EXPECT_TRUE(Toasting(MainSceneScript::kSaveFailedDiskFullMessage)) << "a new failure after a good save is told";
}

TEST_F(SaveFailureToastTest, AFileSizeLimitIsToldAsAFullDisk) {
  Boot(1);
  // The injected reason must not appear: this error gets the disk-full wording, unlike the
  // permission error in the next test.
  Inject(EFBIG, "file too large");
  engine_->prefs().SetInt("BgmMute", 1);
  Frames(1);
  EXPECT_TRUE(Toasting(MainSceneScript::kSaveFailedDiskFullMessage)) << "got \"" << toast().uiMessage->text << "\"";
}

TEST_F(SaveFailureToastTest, OtherFaultsAreToldWithTheirReason) {
  Boot(1);
  Inject(EACCES, "permission denied");
  engine_->prefs().SetInt("BgmMute", 1);
  Frames(1);
  EXPECT_TRUE(Toasting("Progress cannot be saved: permission denied")) << toast().uiMessage->text;
}

TEST_F(SaveFailureToastTest, AFailureBeforeTheMainSceneIsToldWhenItOpens) {
  // The order matters: the engine starts, the writer is broken, and the preference fails to save
  // while there is no main scene to show a toast. Boot then opens the scene, which has to pick the
  // failure up.
  StartEngine();
  Inject(ENOSPC, "no space left on device");
  engine_->prefs().SetInt("BgmMute", 1);
  Boot(1);
  Frames(1);
  EXPECT_TRUE(Toasting(MainSceneScript::kSaveFailedDiskFullMessage)) << toast().uiMessage->text;
}

TEST_F(SaveFailureToastTest, ProgressTakenWhileTheDiskWasFullReachesTheFileAtTheEnd) {
  Boot(1);
  Inject(ENOSPC, "no space left on device");
  SoundManager::i()->SetBgmMute(true);
  // Had the change already reached the file, the reload below would prove nothing about the write
  // at the end.
  ASSERT_TRUE(engine_->prefs().pending());
  failing_ = false;
  engine_.reset();  // the engine's end writes what is pending
  // A separate Prefs reads the file afresh; the default of 0 tells a missing key from the stored
  // 1.
  engine::Prefs reloaded(data_.path() / "prefs.json");
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(reloaded.GetInt("BgmMute", 0), 1);
}

// Progress the game cannot read is kept aside as the text it was stored as.
class StoredProgressBackupTest : public SaveFailureToastTest {};

TEST_F(StoredProgressBackupTest, ProgressStoredAsAnIntegerIsKeptAsItsDigits) {
  StartEngine();
  engine_->prefs().SetInt("user-data", 5);
  Boot(1);
  EXPECT_EQ(engine_->prefs().GetString("user-data.corrupt", "<none>"), "5");
}

TEST_F(StoredProgressBackupTest, ProgressStoredAsAJsonObjectIsKeptAsItsJson) {
  // Written before the engine starts, because the preferences are loaded from this file.
  data_.Write("prefs.json", R"({"user-data": {"illustDataSet": [1, 2], "x": 1.5}})");
  StartEngine();
  Boot(1);
  // The object is kept as compact JSON: the spaces after colons and commas are gone, while the
  // values are the same.
  EXPECT_EQ(engine_->prefs().GetString("user-data.corrupt", "<none>"), R"({"illustDataSet":[1,2],"x":1.5})");
}

}  // namespace
