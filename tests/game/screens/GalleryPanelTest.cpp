/*
 * Boots into the lobby with a chosen progress, opens the gallery and checks its counter, the
 * pictures and locks of its items, the popup and zoom views, and what the back key closes. A
 * shared fixture can swap the gallery table, which the whole process shares, and puts the shipped
 * one back afterwards. A swapped table has to go in after booting and before the panel is enabled,
 * because showing the panel builds the list. Later fixtures add taps by screen position, then
 * wheel and key input over lists of up to 3,000 entries, where a small set of items is recycled.
 * Expected pictures are worked out from the tables and the saved progress.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GalleryTestSupport.h"
#include "data/BaseTable.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "screens/GameClearPanelScript.h"
#include "screens/IngamePanelScript.h"
#include "support/BoardPlay.h"

namespace {

using gallerytest::GalleryFixture;

class GalleryPanelTest : public GalleryFixture {
 protected:
  void TearDown() override {
    // The tables are shared by every test of the process: put the shipped gallery back.
    if (engine_ && customTable_) BaseTable::Gallery::Load(true);
    // The base TearDown comes last, so the table is reloaded while the engine is still there. The
    // check on engine_ also lets this run before any boot, as the long-list test does in its first
    // round.
    GalleryFixture::TearDown();
  }
  // Replaces the gallery table with records naming these illustrations, in this order.
  void UseGalleryOf(const std::vector<int>& illustIds) {
    // The table is stored by column, one array each. For {101, 102, 101} the ids are "1", "2",
    // "3", the groups are all "1" and the illustrations are "101", "102", "101"; numbers are
    // written as strings even in int columns.
    nlohmann::ordered_json ids = nlohmann::ordered_json::array(), groups = ids, illusts = ids, texts = ids;
    for (std::size_t i = 0; i < illustIds.size(); ++i) {
      ids.push_back(std::to_string(i + 1));
      groups.push_back("1");
      illusts.push_back(std::to_string(illustIds[i]));
      texts.push_back("locked");
    }
    nlohmann::ordered_json table{
        {"id:int", ids}, {"group:int", groups}, {"illustId:int", illusts}, {"lockDescription:string", texts}};
    // Set before loading, so the shipped table is put back even if this one is rejected.
    customTable_ = true;
    auto [list, map] = BaseTable::Gallery::CommonLoad({{"Gallery", table}}, true);
    ASSERT_EQ(list.size(), illustIds.size()) << "the test table was rejected";
  }
  std::string Count() { return gallery().uiCount->text; }
  // Returns the items in child order, including inactive spares that show no entry, so callers
  // that care must check activeSelf().
  std::vector<GalleryItemScript*> Items() {
    std::vector<GalleryItemScript*> items;
    for (const auto& child : gallery().goContents->children())
      if (auto* item = child->GetComponent<GalleryItemScript>()) items.push_back(item);
    return items;
  }
  // The item showing the n-th entry (from 1), or null when that entry has none (out of view).
  GalleryItemScript* ItemOf(std::size_t n) {
    for (GalleryItemScript* item : Items())
      if (item->object().activeSelf() && item->object().name() == "Item" + std::to_string(n)) return item;
    return nullptr;
  }
  // The entry an item shows, from its name "Item<N>".
  static std::size_t EntryOf(const GalleryItemScript& item) {
    // Skips the four letters of "Item", so "Item12" gives 12. A name without a number there makes
    // stoi throw, which fails the test.
    return static_cast<std::size_t>(std::stoi(item.object().name().substr(4)));
  }
  // Sprites are compared by pointer, so a match means the item holds the very object the loader
  // gives for that path.
  std::shared_ptr<const engine::Sprite> Sprite(const std::string& path) { return engine::Resources().LoadSprite(path); }
  bool customTable_ = false;
};

struct CountCase {
  const char* name;
  std::vector<int> gallery;  // empty: the shipped table
  const char* userData;
  const char* expected;
  // May be shorter than the gallery, in which case the first entries alone are checked. It must
  // not reach past the rows in view at the top, since entries further down have no item.
  std::vector<bool> unlocked;  // per item, in table order; empty: not checked
};
// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class GalleryCounter : public GalleryPanelTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(GalleryCounter, CountsGalleryRecordsWhoseIllustrationIsUnlocked) {
  const CountCase& c = GetParam();
  BootToLobby(c.userData);
  // The swap sits between booting and showing the panel: the list and counter read the table when
  // the panel is enabled.
  if (!c.gallery.empty()) UseGalleryOf(c.gallery);
  hub().EnablePanel("Gallery");
  EXPECT_EQ(Count(), c.expected) << "expected " << c.expected << ", got " << Count();
  // The list keeps items only for the rows in view, and the first rows show at the top.
  for (std::size_t i = 0; i < c.unlocked.size(); ++i) {
    GalleryItemScript* item = ItemOf(i + 1);
    ASSERT_NE(item, nullptr) << "entry " << i + 1 << " is in view at the top and has an item";
    // The lock and the thumbnail are opposites, so checking both catches an item that shows the
    // two together or neither.
    EXPECT_EQ(item->goLock->activeSelf(), !c.unlocked[i]) << "item " << i + 1 << ": the lock overlay";
    EXPECT_EQ(item->uiIllust->object().activeSelf(), c.unlocked[i]) << "item " << i + 1 << ": the thumbnail";
  }
}

// The shipped table has 40 records, hence the totals. Id 999 is in the progress but in no record,
// so {101, 999} counts 1. With records {101, 102, 101} and 101 unlocked the count is 2 of 3,
// because records are counted, not distinct pictures.
INSTANTIATE_TEST_SUITE_P(Cases, GalleryCounter,
                         ::testing::Values(CountCase{"NothingUnlocked",
                                                     {},
                                                     R"({"clearStageDataSet":{"1":1},"illustDataSet":[]})",
                                                     "0/40",
                                                     std::vector<bool>(6, false)},
                                           CountCase{"FirstAndThird",
                                                     {},
                                                     R"({"clearStageDataSet":{"1":1},"illustDataSet":[101,103]})",
                                                     "2/40",
                                                     {true, false, true, false}},
                                           CountCase{"UnknownIdsDoNotCount",
                                                     {},
                                                     R"({"clearStageDataSet":{"1":1},"illustDataSet":[101,999]})",
                                                     "1/40",
                                                     {true, false}},
                                           CountCase{"TwoRecordsOfOneIllustrationCountTwice",
                                                     {101, 102, 101},
                                                     R"({"clearStageDataSet":{"1":1},"illustDataSet":[101]})",
                                                     "2/3",
                                                     {true, false, true}}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(GalleryPanelTest, ItemsShowTheThumbnailsOfTheirIllustrationInTableOrder) {
  BootToLobby(R"({"clearStageDataSet":{"1":1},"illustDataSet":[101]})");
  hub().EnablePanel("Gallery");
  const auto& records = BaseTable::Gallery::GetList();
  // Without an item at the top the loop below could pass by checking nothing.
  ASSERT_NE(ItemOf(1), nullptr) << "the first entry shows at the top";
  for (GalleryItemScript* item : Items()) {
    if (!item->object().activeSelf()) continue;  // a spare, bound to no entry
    const std::size_t n = EntryOf(*item);
    // Entry numbers start at 1 and the records at 0, so the range is checked before n - 1 is used
    // as an index.
    ASSERT_TRUE(n >= 1 && n <= records.size()) << item->object().name();
    const std::string file = BaseTable::Illust::GetDictionary().at(records[n - 1]->illustId)->filename;
    EXPECT_EQ(item->illustId, records[n - 1]->illustId) << "item " << n;
    // The picture shown is loaded, and only that one: the thumbnail once unlocked, else its silhouette.
    const bool unlocked = DataManager::i()->userData()->hasIllust(records[n - 1]->illustId);
    const auto thumbnail = Sprite("Images/Thumbnail/thumbnail_" + file);
    const auto silhouette = Sprite("Images/Thumbnail/thumbnail_" + file + "_lock");
    // The image that is not in use must hold no sprite at all, not just be hidden; otherwise both
    // pictures would stay in memory for an entry that shows one.
    EXPECT_EQ(item->uiIllust->sprite, unlocked ? thumbnail : nullptr) << "item " << n;
    EXPECT_EQ(item->uilock->sprite, unlocked ? nullptr : silhouette) << "item " << n;
  }
  EXPECT_FALSE(gallery().galleryItem->object().activeSelf()) << "the template stays hidden";
  EXPECT_NE(gallery().galleryItem->object().parent(), gallery().goContents.get()) << "the template lies outside";
}

TEST_F(GalleryPanelTest, ShowingAgainRebuildsTheListInsteadOfAddingToIt) {
  BootToLobby(R"({"clearStageDataSet":{"1":1},"illustDataSet":[101]})");
  hub().EnablePanel("Gallery");
  // The child count includes spares, so items left over from the first showing would be noticed
  // even if they were hidden.
  const std::size_t first = gallery().goContents->children().size();
  hub().DisablePanel("Gallery");
  hub().EnablePanel("Gallery");
  EXPECT_EQ(gallery().goContents->children().size(), first)
      << "expected " << first << " items as on the first showing, got " << gallery().goContents->children().size();
}

// No tap reaches a locked item's own button (its lock takes them), but a click it forwards
// opens the popup on the full picture all the same.
TEST_F(GalleryPanelTest, AClickALockedItemForwardsOpensThePopupOnTheFullIllustration) {
  BootToLobby(R"({"clearStageDataSet":{"1":1},"illustDataSet":[101]})");
  hub().EnablePanel("Gallery");
  ASSERT_TRUE(Items()[1]->goLock->activeSelf()) << "the second item is locked";
  // Click() calls the button directly and skips the hit test, which is how it gets past the lock
  // lying over the item.
  Click(Item(2));
  ASSERT_TRUE(popup().object().activeSelf());
  ASSERT_NE(popup().illustData, nullptr);
  EXPECT_EQ(popup().illustData->id, 102);
  EXPECT_EQ(popup().uiIllust->sprite, Sprite("Images/Illust/illust_102")) << "the full picture, not its locked look";
  Click("Canvas/GalleryItemPopup/Card/Zoom");
  ASSERT_TRUE(zoom().object().activeSelf());
  EXPECT_EQ(zoom().illustData->id, 102);
  EXPECT_EQ(zoom().uiIllust->sprite, Sprite("Images/Illust/illust_102"));
}

// Taps go through the real hit test here, as a player's would.
class GalleryTapTest : public GalleryPanelTest {
 protected:
  void SetUp() override {
    // Illustration 101 alone is unlocked, so item 1 opens and item 2 is the locked one in the
    // tests below.
    BootToLobby(R"({"clearStageDataSet":{"1":1},"illustDataSet":[101]})");
    hub().EnablePanel("Gallery");
  }
  void TapAt(engine::Vec2 at) {
    engine_->ui().Inject({engine::InputKind::PointerDown, at});
    engine_->ui().Inject({engine::InputKind::PointerUp, at});
    Frames(1);
  }
  // The centre is taken from where the item is now, so a tap still lands on an item that a shake
  // has moved.
  void Tap(int item) { TapAt(Find(Item(item))->WorldRect().Center()); }
  float X(int item) { return Find(Item(item))->transform().localPosition.x; }
};

TEST_F(GalleryTapTest, OnlyAnUnlockedItemOpensItsPopup) {
  struct Case {
    const char* name;
    int item;
    engine::Vec2 offset;  // from the item's top left
    bool opens;
  };
  const Case cases[] = {
      {"unlocked", 1, {98, 174}, true},
      {"locked, on the picture", 2, {98, 60}, false},
      {"locked, on the lock badge", 2, {98, 174}, false},
      {"locked, on the frame around the picture", 2, {2, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::RectF rect = Find(Item(c.item))->WorldRect();
    TapAt({rect.x + c.offset.x, rect.y + c.offset.y});
    EXPECT_EQ(popup().object().activeSelf(), c.opens);
    // Exactly one of the two must happen: the popup opens or the item shakes.
    EXPECT_NE(Items()[c.item - 1]->shaking(), c.opens) << "a locked item shakes instead";
    // An open popup would lie over the gallery and take the next case's tap.
    if (popup().object().activeSelf()) popup().DoOnClickClose();
    // Longer than a shake, so the next case measures and taps an item at rest.
    Wait(0.5f);
  }
}

TEST_F(GalleryTapTest, ALockedItemShakesSidewaysAndEndsExactlyWhereItWas) {
  const float rest = X(2);
  const float y = Find(Item(2))->transform().localPosition.y;
  Tap(2);
  float widest = 0;
  for (int frame = 0; frame < 17; ++frame) {
    // The position is read before the frame advances, so the first sample is the one right after
    // the tap's own frame.
    widest = std::max(widest, std::abs(X(2) - rest));
    EXPECT_EQ(Find(Item(2))->transform().localPosition.y, y) << "sideways only";
    Frames(1);
  }
  // Samples come once a frame and can miss the peak, so half the amplitude is enough to prove
  // movement.
  EXPECT_GT(widest, GalleryItemScript::kShakeAmplitude / 2) << "it visibly moves";
  EXPECT_LE(widest, GalleryItemScript::kShakeAmplitude);
  Wait(0.1f);
  EXPECT_FALSE(Items()[1]->shaking()) << "a short shake: about 0.3 s";
  // The comparison is exact on purpose: the end of the shake has to restore the stored place,
  // because adding and subtracting offsets could leave a rounding error.
  EXPECT_EQ(X(2), rest);
}

TEST_F(GalleryTapTest, TapsDuringAShakeDoNotMoveItsPlace) {
  const float rest = X(2);
  for (int tap = 0; tap < 6; ++tap) {
    Tap(2);
    Frames(2 + tap);  // caught at a different point of the shake each time
    // If a tap took the shifted position as the new resting place, the offsets would add up over
    // six taps and pass the amplitude, or the item would settle away from where it began.
    EXPECT_LE(std::abs(X(2) - rest), GalleryItemScript::kShakeAmplitude) << "tap " << tap;
  }
  Wait(GalleryItemScript::kShakeSeconds + 0.1f);
  EXPECT_EQ(X(2), rest);
  Tap(2);
  Frames(4);
  // Makes sure the gallery is closed while the item really is displaced; at a zero crossing the
  // check after reopening would prove nothing.
  ASSERT_NE(X(2), rest);
  hub().DisablePanel("Gallery");
  hub().EnablePanel("Gallery");
  ASSERT_NE(Find(Item(2)), nullptr);
  EXPECT_EQ(X(2), rest) << "closing the gallery mid-shake and opening it again shows the item in its place";
}

TEST_F(GalleryPanelTest, ReopeningAfterAClearShowsTheNewThumbnailAndAHigherCount) {
  BootToLobby(R"({"clearStageDataSet":{"1":1},"illustDataSet":[101]})", 2);
  hub().EnablePanel("Gallery");
  EXPECT_EQ(Count(), "1/40");
  ASSERT_NE(ItemOf(2), nullptr);
  EXPECT_TRUE(ItemOf(2)->goLock->activeSelf());
  hub().DisablePanel("Gallery");
  hub().EnablePanel("Ingame");
  GameManager& gm = *GameManager::i();
  // BootToLobby() left the board through Exit(), so the stage is started again before its cards
  // are cleared.
  gm.Retry();
  testing_support::ClearBoard(*engine_);
  Wait(1.3f);
  // Stops here if the clear itself did not unlock the picture, so the gallery is not blamed for
  // it.
  ASSERT_TRUE(DataManager::i()->userData()->hasIllust(102)) << "stage 2 was not cleared";
  hub().DisablePanel("Ingame");
  hub().EnablePanel("Gallery");
  EXPECT_EQ(Count(), "2/40");
  // The item is looked up again after reopening, since showing the panel rebuilds the list and an
  // older pointer may no longer stand for entry 2.
  ASSERT_NE(ItemOf(2), nullptr);
  EXPECT_FALSE(ItemOf(2)->goLock->activeSelf());
  EXPECT_TRUE(ItemOf(2)->uiIllust->object().activeSelf());
  EXPECT_NE(ItemOf(2)->uiIllust->sprite, nullptr) << "the new thumbnail is loaded";
}

TEST_F(GalleryPanelTest, TheBackKeyClosesZoomPopupGalleryThenAsksBeforeLeaving) {
  BootToLobby(R"({"clearStageDataSet":{"1":1},"illustDataSet":[101]})");
  Click("Canvas/Main/Bottom/Gallery");
  ASSERT_TRUE(Shown("Canvas/Gallery")) << "the lobby's gallery button opens the gallery";
  Click(Item(1));
  Click("Canvas/GalleryItemPopup/Card/Zoom");
  struct Step {
    const char* closes;
    const char* stillShown;
  };
  // Steps run from the topmost view down. Each press must close one view and leave the one beneath
  // it, so a press that closed two would fail on stillShown.
  for (const Step& step : {Step{"Canvas/GalleryItemZoom", "Canvas/GalleryItemPopup"},
                           Step{"Canvas/GalleryItemPopup", "Canvas/Gallery"}, Step{"Canvas/Gallery", "Canvas/Main"}}) {
    // Checked before the press, because Shown() is also false for a path that does not exist.
    ASSERT_TRUE(Shown(step.closes)) << step.closes;
    Back();
    EXPECT_FALSE(Shown(step.closes)) << "back should close " << step.closes;
    EXPECT_TRUE(Shown(step.stillShown)) << "expected " << step.stillShown << " to stay shown";
    EXPECT_FALSE(hub().defaultPopupScript->object().activeSelf()) << "no exit confirmation yet";
  }
  Back();
  EXPECT_TRUE(hub().defaultPopupScript->object().activeSelf()) << "back in the lobby asks before leaving";
  EXPECT_EQ(hub().defaultPopupScript->uiMessage->text, MainSceneScript::kExitMessage);
}

TEST_F(GalleryPanelTest, ClosingThePopupWithItsButtonHandsTheBackKeyToTheGallery) {
  BootToLobby(R"({"clearStageDataSet":{"1":1},"illustDataSet":[101]})");
  hub().EnablePanel("Gallery");
  // Item 3 is locked under this progress; the direct click opens its popup all the same.
  Click(Item(3));
  Click("Canvas/GalleryItemPopup/Card/Close");
  EXPECT_FALSE(Shown("Canvas/GalleryItemPopup"));
  // The popup was closed by its button, not by the back key. If it still held its claim on that
  // key, this press would go to the closed popup and the gallery would stay open.
  Back();
  EXPECT_FALSE(Shown("Canvas/Gallery"));
  EXPECT_TRUE(Shown("Canvas/Main"));
}

TEST_F(GalleryPanelTest, TheClearPanelsZoomViewLeavesTheBackKeyToTheExitConfirmation) {
  BootToLobby("", 1);
  hub().EnablePanel("Ingame");
  auto& clear = *hub().ingamePanelScript->gameClearPanelScript;
  // The clear panel is filled and enabled directly, so no stage has to be played to reach its zoom
  // view.
  clear.Setup(101, 0);
  clear.Enable();
  Click("Canvas/Ingame/GameClear/Card/Zoom");
  ASSERT_TRUE(Shown("Canvas/Ingame/ClearZoom"));
  Back();
  EXPECT_FALSE(Shown("Canvas/Ingame/ClearZoom")) << "back closes the zoom view";
  EXPECT_TRUE(Shown("Canvas/Ingame/GameClear"));
  Back();
  EXPECT_TRUE(hub().defaultPopupScript->object().activeSelf()) << "then, as on the clear panel, back asks";
}

}  // namespace

namespace {

// A gallery far longer than the screen: items exist for the rows in view, whatever the count.
class LongGalleryTest : public GalleryPanelTest {
 protected:
  static constexpr int kShipped[] = {101, 102, 103, 104, 105, 201, 202, 203, 204, 205, 301, 302, 303, 304, 305};
  // Rows on screen at once, two more either side, then the first, last and focused entries.
  static constexpr std::size_t kMostItems = (4 + 4) * 3 + 3;

  void Open(int entries) {
    BootToLobby(R"({"clearStageDataSet":{"1":1},"illustDataSet":[101,103]})");
    std::vector<int> ids;
    // Entry n shows kShipped[(n - 1) % 15], so the pictures repeat every 15 entries. With 101 and
    // 103 unlocked, the first and third entries of each run are open.
    for (int i = 0; i < entries; ++i) ids.push_back(kShipped[i % 15]);
    UseGalleryOf(ids);
    hub().EnablePanel("Gallery");
  }
  engine::RectF ViewRect() { return Find("Canvas/Gallery/Scroll")->WorldRect(); }
  void Wheel(float notches) {
    // The event is aimed at the middle of the list's view, where the pointer has to be for the
    // list to scroll. One notch moves it 120 px, so 12 notches make 1,440 px.
    engine_->ui().Inject(engine::InputEvent::Scroll(ViewRect().Center(), {0, notches}));
    Frames(1);
  }
  void Send(engine::InputEvent e) {
    engine_->ui().Inject(e);
    // One frame runs per event, so focus and scrolling have reacted before the caller looks.
    Frames(1);
  }
  // The entry holding the focus (a locked one's lock is its button), or "".
  std::string FocusedEntry() {
    // Climbs from the focused button to the direct child of the list's contents, whose name is the
    // entry's. With no focus, or focus outside the list, the climb ends at null and gives "".
    engine::Button* focused = engine_->ui().focus().focused();
    const engine::SceneObject* o = focused ? &focused->object() : nullptr;
    while (o && o->parent() != gallery().goContents.get()) o = o->parent();
    return o ? o->name() : "";
  }
  // Every item shown names its entry and shows that entry's record; spares hold no picture.
  ::testing::AssertionResult ItemsMatchTheirRecords() {
    const auto& records = BaseTable::Gallery::GetList();
    for (GalleryItemScript* item : Items()) {
      if (!item->object().activeSelf()) {
        // A spare that kept its sprites would hold pictures loaded for entries nobody sees.
        if (item->uiIllust->sprite || item->uilock->sprite)
          return ::testing::AssertionFailure() << "a spare item still holds its thumbnails";
        continue;
      }
      const std::string& name = item->object().name();
      const int n = std::stoi(name.substr(4));
      // at() throws when an item's name points outside the table, which fails the test instead of
      // reading past the end.
      const int illust = records.at(static_cast<std::size_t>(n - 1))->illustId;
      const std::string file = BaseTable::Illust::GetDictionary().at(illust)->filename;
      const bool unlocked = DataManager::i()->userData()->hasIllust(illust);
      const auto shown = unlocked ? item->uiIllust->sprite : item->uilock->sprite;
      const std::string expected = "Images/Thumbnail/thumbnail_" + file + (unlocked ? "" : "_lock");
      if (item->illustId != illust || shown != Sprite(expected))
        return ::testing::AssertionFailure()
               << name << " shows illustration " << item->illustId << ", expected " << illust;
      if (item->goLock->activeSelf() != !DataManager::i()->userData()->hasIllust(illust))
        return ::testing::AssertionFailure() << name << ": the lock does not follow the progress";
    }
    return ::testing::AssertionSuccess();
  }
  // The numbers of the entries whose item shows in the view, in order.
  std::vector<int> ShownEntries() {
    std::vector<int> shown;
    const engine::RectF view = ViewRect();
    for (GalleryItemScript* item : Items())
      if (item->object().activeSelf() && item->object().WorldRect().Intersect(view).h > 0)
        shown.push_back(std::stoi(item->object().name().substr(4)));
    // Recycled items need not lie in entry order among the children, so the numbers are sorted
    // before front() and back() are used.
    std::sort(shown.begin(), shown.end());
    return shown;
  }
};

TEST_F(LongGalleryTest, OnlyTheRowsInViewHaveItemsWhateverTheCount) {
  for (int entries : {15, 300, 3000}) {
    SCOPED_TRACE(std::to_string(entries) + " entries");
    // Ends the previous round's game before Open() boots another in the same test. In the first
    // round there is nothing to end yet.
    TearDown();
    Open(entries);
    // Each full run of 15 entries has two unlocked ones, and a started run adds two more, less one
    // if it stops before its third entry. That gives 2/15, 40/300 and 400/3000.
    const std::string expected =
        std::to_string(2 * ((entries + 14) / 15) - (entries % 15 != 0 && entries % 15 < 3 ? 1 : 0)) + "/" +
        std::to_string(entries);
    EXPECT_EQ(Count(), expected) << "the counter still counts every record";
    // kMostItems comes to 27, so 300 and 3,000 entries share that limit, while 15 entries may have
    // at most 15 items.
    EXPECT_LE(Items().size(), std::min<std::size_t>(entries, kMostItems));
    EXPECT_TRUE(ItemsMatchTheirRecords());
    for (int frame = 0; frame < 40; ++frame) Wheel(100);
    // Checked again after scrolling, since items added along the way and never reused would push
    // the number up.
    EXPECT_LE(Items().size(), std::min<std::size_t>(entries, kMostItems)) << "items are recycled";
    EXPECT_TRUE(ItemsMatchTheirRecords());
    const std::vector<int> shown = ShownEntries();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), entries) << "the wheel reaches the last entry";
  }
}

TEST_F(LongGalleryTest, ScrolledEntriesOpenTheirOwnPictureAndLockedOnesShake) {
  Open(600);
  Wheel(12);  // 1,440 px: rows 4 to 7 come into view
  // Rows hold three entries, so three rows scrolled away hide entries 1 to 9.
  EXPECT_EQ(ShownEntries().front(), 10) << "row 4 starts with entry 10";
  EXPECT_TRUE(ItemsMatchTheirRecords());
  // Entry 16 shows illustration 101 (unlocked), entry 17 illustration 102 (locked).
  auto tapAt = [&](engine::Vec2 at) {
    engine_->ui().Inject({engine::InputKind::PointerDown, at});
    engine_->ui().Inject({engine::InputKind::PointerUp, at});
    Frames(1);
  };
  tapAt(Find(Item(16))->WorldRect().Center());
  ASSERT_TRUE(popup().object().activeSelf()) << "an unlocked entry opens its popup";
  EXPECT_EQ(popup().illustData->id, 101);
  // The popup has to go before the next tap, or it would lie over entry 17.
  popup().DoOnClickClose();
  Frames(1);
  tapAt(Find(Item(17))->WorldRect().Center());
  EXPECT_FALSE(popup().object().activeSelf());
  EXPECT_TRUE(Find(Item(17))->GetComponent<GalleryItemScript>()->shaking()) << "a locked one shakes";
  Wheel(40);  // the shaking entry is recycled mid-shake
  Wait(0.5f);
  // An item reused in the middle of a shake must show its new entry's picture, and the old shake
  // must not go on under the new name.
  EXPECT_TRUE(ItemsMatchTheirRecords());
  for (GalleryItemScript* item : Items()) EXPECT_FALSE(item->shaking());
}

TEST_F(LongGalleryTest, KeysWalkDownTheListScrollingEachEntryIntoView) {
  Open(600);
  Send(engine::InputEvent(engine::InputKind::FocusNext));  // the ring comes back
  // The first entry need not be the first stop for the focus, so a few more steps are allowed. The
  // limit keeps the loop from running on if the entry is never reached.
  for (int i = 0; i < 4 && FocusedEntry() != "Item1"; ++i) Send(engine::InputEvent(engine::InputKind::FocusNext));
  ASSERT_EQ(FocusedEntry(), "Item1");
  const engine::RectF view = ViewRect();
  for (int row = 1; row <= 30; ++row) {
    Send(engine::InputEvent::Navigate(engine::Direction::Down));
    // Down moves by one row of three, so row 30 stands on entry 91. That is far below the first
    // view, so items for the next rows must be in place before the focus gets there.
    ASSERT_EQ(FocusedEntry(), "Item" + std::to_string(1 + 3 * row)) << "down " << row;
    const engine::RectF r = engine_->ui().focus().focused()->object().WorldRect();
    // Top and bottom edges are both compared, so the whole entry must be visible within the single
    // frame that Send() runs.
    ASSERT_GE(r.y, view.y) << "entry " << 1 + 3 * row << " is in view";
    ASSERT_LE(r.y + r.h, view.y + view.h) << "entry " << 1 + 3 * row << " is in view";
    ASSERT_TRUE(engine_->ui().focus().ringShown());
  }
  EXPECT_LE(Items().size(), kMostItems);
  EXPECT_TRUE(ItemsMatchTheirRecords());
}

}  // namespace
