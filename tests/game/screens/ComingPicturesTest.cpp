// Pictures a browser page brings after start: the game over an asset folder with a chapter's
// pictures (or the music) taken out and named as a package still on its way, then put back and
// marked arrived, as the page does. Nothing coming is an error; the lobby, the first run, the
// gallery and the music each wait for it and take it when it comes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../data/TableTestSupport.h"
#include "data/ComingPictures.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/audio/AudioSource.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/GalleryPanelScript.h"
#include "screens/MainPanelScript.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "support/Progress.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Tests follow one order: start the engine with some progress, hold files back, boot through the
// title, check the waiting state, then call Arrive() and run frames. Holding back uses engine_, so
// the engine must exist by then, and the game must not have booted yet, or it could have loaded
// the files already.
class ComingPicturesTest : public testing_support::GameFixture {
 protected:
  // The built assets linked under a folder of the test's, the tables with them.
  void SetUp() override {
    tabletest::LinkBuiltAssets(assets_.path());
    // A hard link is a second name for the same file, so moving it later leaves the built asset in
    // its own folder. It needs both folders on one file system and throws otherwise.
    fs::create_hard_link(fs::path(VEYRIN_TEST_ASSET_DIR) / "BaseTable.json", assets_.path() / "BaseTable.json");
    assetDir_ = assets_.path();
  }

  // Takes the files `take` picks out of the asset folder (kept aside) and names them as one
  // package on its way, `bytes` long. Call after starting the engine, before booting.
  void HoldBack(const std::string& name, const std::function<bool(const std::string&)>& take) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(assets_.path())) {
      if (!entry.is_regular_file()) continue;
      // The path is made relative and written with forward slashes, so a filter such as
      // "Sounds/Bgm." matches on Windows as well.
      const std::string file = entry.path().lexically_relative(assets_.path()).generic_string();
      if (!take(file)) continue;
      // A rename does not create missing folders, so the same subfolder is made under aside_
      // first.
      fs::create_directories((aside_.path() / file).parent_path());
      fs::rename(entry.path(), aside_.path() / file);
      files.push_back(file);
    }
    // A filter that matches nothing fails here; otherwise the test would run with all its pictures
    // in place. The assertion returns from this helper, not from the test that called it.
    ASSERT_FALSE(files.empty()) << "expected files to hold back for " << name;
    // One package is tracked at a time: a second call would replace held_ and package_, and
    // Arrive() would then bring back the later set alone.
    held_ = files;
    // The size is fixed at 1000, so 500 received reads as 50%.
    package_ = engine_->resources().packages().Add(name, 1000, files);
    engine_->resources().packages().SetHurryHandler([this](int index) { hurried_.push_back(index); });
  }
  void HoldBackChapter(int chapter) {
    const std::string digit = std::to_string(chapter);
    // For chapter 2 the filter looks for "illust_20", "background_02" and "chapter_02_lock"
    // anywhere in the path, so a prefix or suffix on the name does not matter. The patterns suit
    // one-digit chapters.
    HoldBack("chapter-" + digit, [&](const std::string& file) {
      return file.find("illust_" + digit + "0") != std::string::npos ||
             file.find("background_0" + digit) != std::string::npos ||
             file.find("chapter_0" + digit + "_lock") != std::string::npos;
    });
  }
  // The page's doing: the files in place, then the package marked arrived.
  void Arrive() {
    // The files go back before the package is marked, because the mark is what lets the waiting
    // screens load them. Their old folders are still there, since files alone were moved.
    for (const std::string& file : held_) fs::rename(aside_.path() / file, assets_.path() / file);
    engine_->resources().packages().MarkArrived(package_);
  }

  MainSceneScript& hub() { return *MainSceneScript::i(); }
  MainPanelScript& lobby() { return *hub().mainPanelScript; }
  engine::SceneObject* Find(const std::string& path) { return engine_->scenes().FindPath(path); }
  // A missing object counts as not shown, the same as an inactive one.
  bool Shown(const std::string& path) {
    engine::SceneObject* object = Find(path);
    return object && object->activeInHierarchy();
  }
  // With no label the result names the path, so a failed comparison tells where it looked.
  std::string Text(const std::string& path) {
    engine::SceneObject* object = Find(path);
    auto* label = object ? object->GetComponent<engine::Label>() : nullptr;
    return label ? label->text : "(no label at " + path + ")";
  }
  engine::Image* ImageAt(const std::string& path) {
    engine::SceneObject* object = Find(path);
    return object ? object->GetComponent<engine::Image>() : nullptr;
  }

  testing_support::TempDir assets_;
  testing_support::TempDir aside_;
  std::vector<std::string> held_;
  int package_ = -1;
  // Package indexes in the order they were asked for, repeats included.
  std::vector<int> hurried_;
};

constexpr const char* kNote = "Canvas/Main/Stages/Download";
constexpr const char* kStartCaption = "Canvas/Main/Bottom/Start/Label";
const std::string kStage6 = "Canvas/Main/Stages/StageList/Contents/Stage6";

TEST_F(ComingPicturesTest, AChapterComingShowsItsPageLoadingAndPlaysOnceItArrives) {
  // Chapter 1 holds stages 1 to 5, so with those cleared the next one is stage 6, captioned 2-1,
  // the first that needs chapter 2's pictures.
  ClearedUpTo(5);
  HoldBackChapter(2);
  testing_support::LogCapture log;
  BootThroughTitle();
  EXPECT_TRUE(log.errors().empty()) << "expected no fault for pictures on their way, got " << log.Joined();
  EXPECT_FALSE(Shown(kNote)) << "expected nothing coming on chapter 1's page";

  lobby().DoOnClickRight();
  lobby().DoOnClickStage(6);
  Frames(1);
  // Comparing the whole list also proves that booting on chapter 1 asked for nothing and that
  // paging asked once.
  EXPECT_EQ(hurried_, std::vector<int>{package_}) << "expected paging to chapter 2 to ask for its package";
  EXPECT_EQ(Text(kNote), "Downloading 0%");
  EXPECT_EQ(Text(kStartCaption), "LOADING");
  engine_->resources().packages().SetReceived(package_, 500);
  Frames(1);
  EXPECT_EQ(Text(kNote), "Downloading 50%");
  EXPECT_EQ(Text(kStartCaption), "LOADING");
  // The stage's card stands in for its silhouette, with the download sign.
  EXPECT_TRUE(Shown(kStage6 + "/Silhouette/Coming"));
  lobby().DoOnClickGameStart();
  Frames(2);
  EXPECT_FALSE(hub().IsPanelEnabled("Ingame")) << "expected no stage to start before its pictures are there";
  for (const std::string& warning : log.warnings())
    EXPECT_EQ(warning.find("Images/"), std::string::npos) << "expected no warning for a picture coming: " << warning;

  // Nothing is clicked or paged between the arrival and these checks: the open page has to notice
  // the package by itself within one frame.
  Arrive();
  Frames(1);
  EXPECT_FALSE(Shown(kNote)) << "expected the note gone once the chapter came";
  EXPECT_EQ(Text(kStartCaption), "START 2-1");
  EXPECT_FALSE(Shown(kStage6 + "/Silhouette/Coming"));
  engine::Image* silhouette = ImageAt(kStage6 + "/Silhouette");
  ASSERT_NE(silhouette, nullptr);
  EXPECT_NE(silhouette->sprite, nullptr) << "expected the stage's silhouette drawn once it came";
  lobby().DoOnClickGameStart();
  Frames(2);
  ASSERT_TRUE(hub().IsPanelEnabled("Ingame"));
  EXPECT_EQ(GameManager::i()->stageData->id, 6);
  EXPECT_NE(GameManager::i()->illust, nullptr) << "expected the stage's picture on the board";
  EXPECT_TRUE(log.errors().empty()) << log.Joined();
}

TEST_F(ComingPicturesTest, AFirstRunWaitsInTheLobbyForTheFirstStageAndThenStartsIt) {
  StartEngine();
  HoldBackChapter(1);
  BootThroughTitle();
  EXPECT_FALSE(hub().IsPanelEnabled("Ingame")) << "expected the lobby while stage 1's pictures come";
  EXPECT_TRUE(hub().IsPanelEnabled("Main"));
  EXPECT_EQ(Text(kStartCaption), "LOADING");
  // This stops the test if nothing was asked for, since back() on an empty vector is undefined.
  ASSERT_FALSE(hurried_.empty());
  EXPECT_EQ(hurried_.back(), package_) << "expected the first stage's package asked for";
  // Waiting alone must not start the stage, however many frames pass before the package arrives.
  Frames(30);
  EXPECT_FALSE(hub().IsPanelEnabled("Ingame"));

  Arrive();
  Frames(2);
  ASSERT_TRUE(hub().IsPanelEnabled("Ingame")) << "expected stage 1 to start by itself once its pictures came";
  EXPECT_EQ(GameManager::i()->stageData->id, 1);
  EXPECT_FALSE(GameManager::i()->cardList.empty()) << "expected the board dealt";
}

TEST_F(ComingPicturesTest, TheMusicComingStartsWhenItArrives) {
  ClearedUpTo(1);
  // The dot after Bgm takes the track whatever its extension and leaves other sounds whose names
  // merely begin with Bgm.
  HoldBack("music", [](const std::string& file) { return file.starts_with("Sounds/Bgm."); });
  testing_support::LogCapture log;
  BootThroughTitle();
  SoundManager* sound = SoundManager::i();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetBGMClip(), nullptr) << "expected no music before it came";
  for (const std::string& warning : log.warnings())
    EXPECT_EQ(warning.find("Bgm"), std::string::npos) << "expected no warning for music coming: " << warning;

  Arrive();
  Frames(2);
  auto clip = sound->GetBGMClip();
  ASSERT_NE(clip, nullptr) << "expected the music playing once it came";
  EXPECT_EQ(clip->name(), "Bgm");
}

TEST_F(ComingPicturesTest, GalleryEntriesComingShowTheSignOpenNothingAndFillIn) {
  StartWithProgress(
      R"({"clearStageDataSet":{"1":1,"2":1,"3":1,"4":1,"5":1,"6":1},"illustDataSet":[101,102,103,104,105,201]})");
  HoldBackChapter(2);
  BootThroughTitle();
  // Requests made while booting are dropped, so the comparison below sees those from opening the
  // gallery.
  hurried_.clear();
  hub().EnablePanel("Gallery");
  Frames(2);
  EXPECT_EQ(hurried_, std::vector<int>{package_}) << "expected opening the gallery to ask for what it shows";
  // Entry 6 is stage 6's picture, unlocked by the progress and still coming.
  const std::string entry = "Canvas/Gallery/Scroll/Contents/Item6";
  ASSERT_TRUE(Shown(entry)) << "expected the gallery's sixth entry in view";
  EXPECT_TRUE(Shown(entry + "/Illust/Coming")) << "expected the sign in the entry's place";
  auto* item = Find(entry)->GetComponent<GalleryItemScript>();
  item->DoOnClickThis();
  Frames(1);
  EXPECT_FALSE(hub().galleryPanelScript->galleryItemPopupPanel->object().activeSelf())
      << "expected a picture still coming not to open";

  Arrive();
  Frames(1);
  EXPECT_FALSE(Shown(entry + "/Illust/Coming"));
  engine::Image* picture = ImageAt(entry + "/Illust");
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(picture->sprite, nullptr) << "expected the thumbnail once it came";
  // The item found before the arrival is clicked again, so the picture must be filled into the
  // same item.
  item->DoOnClickThis();
  Frames(1);
  EXPECT_TRUE(hub().galleryPanelScript->galleryItemPopupPanel->object().activeSelf());
}

}  // namespace
