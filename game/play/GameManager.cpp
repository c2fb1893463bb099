/*
 * Runs a stage from the deal to its result. SetStageData comes first; GameInit then deals the
 * layout of the stage's level, and GameStart shows the preview or waits for the first tap.
 * SelectCard gathers two cards for CheckCard, which removes them or turns them back. CheckGame
 * clears the stage once every card is inactive, and TimerProcess ends it when time runs out. The
 * tasks share state, cardList and startTime, which counts the seconds played, not a moment on a
 * clock.
 */
#include "play/GameManager.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "data/CardBacks.h"
#include "data/DataManager.h"
#include "data/PlayerSettings.h"
#include "data/StageStars.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/services/Services.h"
#include "engine/core/ui/Layout.h"
#include "engine/core/ui/Material.h"
#include "frame/MainSceneScript.h"
#include "play/CardFeedback.h"
#include "screens/EndingPanelScript.h"
#include "services/ADXManager.h"
#include "services/AnalyticsEvents.h"
#include "services/AnalyticsManager.h"
#include "services/GameLinks.h"
#include "sound/SoundManager.h"

namespace {
const char* kCardAtlas = "Images/Atlas/UICard";
const char* kCardBack = "Images/UI/card_back";

// Pads to two digits as the sprite names need: 3 gives "03", hence "card_a_03".
std::string TwoDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

std::string Fixed2(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}
}  // namespace

void GameManager::OnCreate() {
  MonoSingleton<GameManager>::OnCreate();
  if (auto* timer = uiTimer.get()) timer->SetEnabled(true);
  // The blur is written into the material, so the background gets its own copy and other users of
  // the original stay as they are.
  if (auto* background = uiBackground.get(); background && background->material)
    background->material = background->material->Copy();
}

// Loads the faces once and returns the same list afterwards. While the sheet is arriving the list
// is empty and nothing is remembered, so a later call tries again.
const std::vector<std::shared_ptr<const engine::Sprite>>& GameManager::CardFaces() {
  if (facesLoaded_) return sprites_;
  auto& store = engine::Resources();
  // A sheet still on its way is read once it is there: the lobby starts no stage before.
  if (store.Arriving(kCardAtlas)) return sprites_;
  // Set before the load, so a missing atlas is logged once and not tried again on each deal.
  facesLoaded_ = true;
  auto atlas = store.LoadAtlas(kCardAtlas);
  if (!atlas) {
    engine::LogError("card faces missing: " + store.lastError());
    return sprites_;
  }
  for (int n = 1; n <= atlas->spriteCount(); ++n)
    if (auto sprite = atlas->GetSprite("card_a_" + TwoDigits(n))) sprites_.push_back(sprite);
  return sprites_;
}

// Looks the property id up on first use; 0 stands for not looked up yet.
int GameManager::BlurProperty() {
  if (blurPropertyID == 0) blurPropertyID = engine::Material::PropertyToID("_GaussianBlurFade");
  return blurPropertyID;
}

void GameManager::SetBackground(float blurFade, float gray) {
  auto* background = uiBackground.get();
  if (!background) return;
  // An ease still running would overwrite the values set below on its next step.
  engine::Engine::Current().tweens().KillAll(background->object());
  if (!background->material) background->material = std::make_shared<engine::Material>("Blur");
  background->material->SetFloat(BlurProperty(), blurFade);
  background->color = engine::Color{gray, gray, gray, 1};
  shownBlur_ = blurFade;
  shownGray_ = gray;
}

void GameManager::EaseBackground(float blurFade, float gray) {
  auto* background = uiBackground.get();
  if (!background) return;
  auto& tweens = engine::Engine::Current().tweens();
  tweens.KillAll(background->object());
  // Starts from what is on screen, not from the last target, so a second match during an ease
  // carries on without a jump.
  const float fromBlur = shownBlur_, fromGray = shownGray_;
  engine::Handle<GameManager> self(this);
  engine::Handle<engine::Image> image(background);
  tweens
      .Value(background->object(), 0, 1, kClearingSeconds,
             [=](engine::SceneObject&, float t) {
               GameManager* manager = self.get();
               engine::Image* shown = image.get();
               if (!manager || !shown) return;
               if (!shown->material) shown->material = std::make_shared<engine::Material>("Blur");
               manager->shownBlur_ = fromBlur + (blurFade - fromBlur) * t;
               manager->shownGray_ = fromGray + (gray - fromGray) * t;
               shown->material->SetFloat(BlurProperty(), manager->shownBlur_);
               shown->color = engine::Color{manager->shownGray_, manager->shownGray_, manager->shownGray_, 1};
             })
      .SetEase(engine::Ease::InOutQuad);
}

void GameManager::SetStageData(std::int32_t id) {
  const auto& stages = BaseTable::Stage::GetDictionary();
  auto found = stages.find(id);
  // An unknown stage id throws before anything is changed, so the previous stage's data stays in
  // place.
  if (found == stages.end()) throw std::runtime_error("스테이지 데이터를 찾을 수 없습니다. => " + std::to_string(id));
  stageData = found->second;
  if (auto* label = uiStage.get())
    label->text = "CHAPTER " + std::to_string(stageData->groupId) + "-" + std::to_string(stageData->number);
  illustData = BaseTable::Illust::Get(stageData->illustId, "stage " + std::to_string(id));
  auto& store = engine::Resources();
  illust = store.LoadSprite("Images/Illust/" + illustData->filename);
  // A missing picture is only logged: the stage can still be played, with no sprite on the
  // background.
  if (!illust) engine::LogWarning("stage " + std::to_string(id) + " illustration: " + store.lastError());
}

// Deals a fresh board for the current stage; Retry runs it again for the same one. It throws when
// no stage is set, the level has no layout, or the layout's cards can't be paired from the faces
// there are.
void GameManager::GameInit() {
  if (!stageData) throw std::logic_error("GameInit needs a stage: call SetStageData first");
  const auto& sprites = CardFaces();
  std::vector<int> candidates;
  for (int k = 0; k < static_cast<int>(sprites.size()); ++k) candidates.push_back(k);
  startTime = 0;
  if (auto* contents = goUIContents.get()) contents->SetActive(true);
  if (auto* background = uiBackground.get()) background->sprite = illust;
  SetBackground(1, 0.2f);

  const int level = stageData->level;
  if (level < 1 || level > static_cast<int>(goCardContainerList.size()))
    throw std::runtime_error("stage " + std::to_string(stageData->id) + " has level " + std::to_string(level) +
                             ", but the board has layouts 1 to " + std::to_string(goCardContainerList.size()));
  for (auto& container : goCardContainerList)
    if (auto* c = container.get()) c->SetActive(false);
  // Levels count from 1 and the list from 0, so level 1 takes the first container.
  goCardContainer = goCardContainerList[level - 1];
  engine::SceneObject& container = *goCardContainer;
  container.SetActive(true);

  std::vector<CardObject*> cards = container.GetComponentsInChildren<CardObject>(true);
  const int count = static_cast<int>(cards.size());
  // Each pair uses a face of its own: a 4 by 4 layout has 16 cards and needs 8 faces.
  if (count % 2 != 0 || count / 2 > static_cast<int>(sprites.size()))
    throw std::runtime_error("board layout " + std::to_string(level) + " has " + std::to_string(count) +
                             " cards, but needs an even number and at most " + std::to_string(sprites.size() * 2) +
                             " (twice the faces in " + kCardAtlas + ")");
  // The relaxed timer doubles the limit; the clear is recorded all the same.
  relaxedTimer = PlayerSettings::RelaxedTimer();
  // A stage of 60 seconds gets 120 with the relaxed timer. The flag is kept for the star count at
  // the clear, even if the setting changes during play.
  time = static_cast<float>(stageData->time) * (relaxedTimer ? 2.f : 1.f);
  cardItems.clear();
  auto& random = engine::GameRandom();
  for (int i = 0; i < count / 2; ++i) {
    // Draws without putting back: the chosen index leaves the candidates, so no face serves two
    // pairs. The pair id is i, its number on this board, not the number of the face.
    int k = random.Range(0, static_cast<int>(candidates.size()));
    cardItems.emplace_back(i, sprites[candidates[k]]);
    candidates.erase(candidates.begin() + k);
  }
  std::vector<Card> deck = Shuffle(cardItems);
  // A card held from the previous board must not pair with one of this board.
  selectedCard = {};
  cardList.clear();
  // Every board is dealt with the back chosen in the shop; one still on its way when the
  // board was built is drawn from now on.
  std::shared_ptr<const engine::Sprite> back = engine::LoadSprite(CardBacks::Chosen().sprite);
  // Falls back to the standard back when the chosen one can't be loaded; if neither loads, the
  // cards keep the sprite they have.
  if (!back) back = engine::LoadSprite(kCardBack);
  for (int j = 0; j < count; ++j) {
    if (auto* image = cards[j]->object().GetComponent<engine::Image>(); image && back) image->sprite = back;
    cards[j]->Setup(deck[j].id, deck[j].cardImage);
    cards[j]->DealIn(j);
    cardList.emplace_back(cards[j]);
  }
  // Comes after the loop because GameStart turns the cards through cardList, which must be full by
  // then.
  GameStart();
  if (onBoardDealt) onBoardDealt();
}

// Returns each entry twice, in random order: 8 pairs give 16 cards, and the two copies share id
// and face. The list passed in is left alone.
std::vector<GameManager::Card> GameManager::Shuffle(const std::vector<Card>& list) {
  std::vector<Card> result = list;
  result.insert(result.end(), list.begin(), list.end());
  auto& random = engine::GameRandom();
  const int count = static_cast<int>(result.size());
  for (int index = 0; index < count; ++index) {
    // Picks from the part not yet settled, index included, so a card may stay where it is. Drawing
    // from the whole list at each step would make some orders likelier than others.
    int j = random.Range(index, count);
    std::swap(result[index], result[j]);
  }
  return result;
}

void GameManager::GameStart() {
  SetState(GAMESTATE::WAIT);
  if (auto* timer = uiTimer.get()) timer->text = Fixed2(time - startTime);
  if (auto* progress = uiCountProgress.get()) progress->SetValue(1);
  alarm_.Reset(uiTimer.get(), uiCountProgress.get());
  if (stageData->lookTime <= 0) {
    // No preview: the cards lie face down from the deal and the first tap plays. A turn still
    // running from the last board would end face up, and turning the cards up and down at once
    // leaves them up (the turn up ends last), so their motion is stopped and the deal started
    // again.
    auto& tweens = engine::Engine::Current().tweens();
    for (std::size_t j = 0; j < cardList.size(); ++j) {
      CardObject* card = cardList[j].get();
      if (!card) continue;
      tweens.KillAll(card->object());
      if (auto* front = card->goFront.get()) front->SetActive(false);
      card->object().transform().localScale.x = 1;
      card->DealIn(static_cast<int>(j));
    }
    if (onDealt) onDealt(false);
    return;
  }
  // The preview turns every card up and the delayed call below turns them down after lookTime
  // seconds. The state stays WAIT meanwhile, so the clock has not started.
  ShowAllCard();
  if (onDealt) onDealt(true);
  engine::Handle<GameManager> self(this);
  Invoke(
      [self] {
        // The handle is empty if the manager is gone by the time the preview ends.
        if (!self) return;
        self->DisableAllCard();
        if (self->onCardsTurned) self->onCardsTurned();
      },
      static_cast<float>(stageData->lookTime));
}

void GameManager::SetState(GAMESTATE newState) {
  state = newState;
  // The screen is held awake while the player studies or plays the board; a pause or the end lets
  // it sleep.
  KeepScreenAwake(newState == GAMESTATE::WAIT || newState == GAMESTATE::RUNNING);
}

void GameManager::KeepScreenAwake(bool on) {
  // Passes on changes only, so going from WAIT to RUNNING makes no second request.
  if (on == screenAwake_) return;
  screenAwake_ = on;
  engine::ScreenAwake().KeepAwake(on);
}

void GameManager::Vibrate(std::span<const int> pattern) {
  if (PlayerSettings::Vibration()) engine::Haptics().Vibrate(pattern);
}

void GameManager::ShowAllCard() {
  for (auto& card : cardList)
    if (auto* c = card.get()) c->EnableCard();
}

void GameManager::DisableAllCard() {
  for (auto& card : cardList)
    if (auto* c = card.get()) c->DisableCard();
}

// Handles a tap on a face-down card. The first card of a pair is turned and held; the second
// completes the pair and starts its check. Taps after the end are ignored.
void GameManager::SelectCard(CardObject* card) {
  if (!card || state == GAMESTATE::END) return;
  // The first tap starts the clock, so time spent looking at the board before it is free.
  if (state == GAMESTATE::WAIT) {
    SetState(GAMESTATE::RUNNING);
    startTime = 0;
    StartTimer();
  }
  // A second tap on the held card can get this far, because faceUp() stays false until halfway
  // through its turn. Without this test the card would be paired with itself.
  if (selectedCard[1] || selectedCard[0] == card) return;
  card->EnableCard();
  if (!selectedCard[0]) {
    selectedCard[0] = card;
    return;
  }
  selectedCard[1] = card;
  CardPair pair = selectedCard;
  StartTask(CheckCard(pair), "CheckCard");
  if (pair[0] && pair[1]) CardFeedback::PlayVerdict(*pair[0], *pair[1]);
  // Emptied at once, not after the check: the task has its own copy, so the player can open the
  // next pair while this one still shows.
  selectedCard = {};
}

engine::FrameTask GameManager::CheckCard(CardPair cardObjects) {
  co_await engine::WaitSeconds{CardFeedback::kCheckSeconds};
  CardObject* first = cardObjects[0].get();
  CardObject* second = cardObjects[1].get();
  // The handles are read after the wait, as a card may have been destroyed during it.
  if (!first || !second) co_return;
  if (first->id() == second->id()) {
    Success(cardObjects);
    CheckGame();
  } else {
    Failure(cardObjects);
  }
}

void GameManager::Success(const CardPair& cardObjects) {
  for (auto& card : cardObjects)
    if (auto* c = card.get()) c->RemoveCard();
  // The last pair's tick is cut short by the clear's pulse, as a new pattern replaces one playing.
  Vibrate(kMatchVibration);
}

void GameManager::Failure(const CardPair& cardObjects) {
  for (auto& card : cardObjects)
    if (auto* c = card.get()) c->DisableCard();
  SoundManager::i()->PlaySFX("sfx-failed2", SoundLayer::UI, 1, false);
}

// Counts inactive cards as removed and brings the picture out by that share. With 6 of 12 gone the
// blur eases to 0.5 and the gray to 0.6; with all gone they reach 0 and 1, and the stage is
// cleared.
void GameManager::CheckGame() {
  int removed = 0;
  const int total = static_cast<int>(cardList.size());
  for (auto& card : cardList)
    if (auto* c = card.get(); c && !c->object().activeSelf()) ++removed;
  if (total == 0) return;
  const float share = static_cast<float>(removed) / static_cast<float>(total);
  EaseBackground(1 - share, share * 0.8f + 0.2f);
  if (removed == total) GameClear();
}

void GameManager::StartTimer() {
  // Two timer tasks would both add to startTime and make the clock run double.
  if (IsTaskRunning(timerTask_)) StopTask(timerTask_);
  timerTask_ = StartTask(TimerProcess(), "TimerProcess");
}

engine::FrameTask GameManager::TimerProcess() {
  while (true) {
    // Tested before the frame's time is added, so the stage ends on the frame after the limit is
    // passed.
    if (startTime > time) {
      if (auto* timer = uiTimer.get()) timer->text = "0.00s";
      GameOver();
      co_return;
    }
    // The task keeps running through a pause but adds no time, so play resumes at the same second.
    if (state != GAMESTATE::PAUSE) {
      if (auto* timer = uiTimer.get()) timer->text = Fixed2(time - startTime);
      alarm_.Update(time - startTime, engine::GameTime().deltaTime(), uiTimer.get(), uiCountProgress.get());
      startTime += engine::GameTime().deltaTime();
      // The bar shows the share left: 15 of 60 seconds played gives 0.75. A limit of 0 shows an
      // empty bar and avoids the division.
      if (auto* progress = uiCountProgress.get()) progress->SetValue(time > 0 ? 1 - startTime / time : 0);
    }
    co_await engine::NextFrame{};
  }
}

namespace {
UserData& Progress() {
  UserData* progress = DataManager::i()->userData();
  if (!progress) throw std::logic_error("a stage ended before the player logged in");
  return *progress;
}
}  // namespace

void GameManager::GameOver() {
  // Also drops a pair check still waiting, so a match turned in the last half second can't clear a
  // stage already lost.
  StopAllTasks();
  if (auto* contents = goUIContents.get()) contents->SetActive(false);
  SetState(GAMESTATE::END);
  // Must run before cardList is cleared, or both counts would be 0.
  CountPairs();
  StageBests::RecordGameOver(stageData->id, lastPairsFound);
  cardList.clear();
  SoundManager::i()->PlaySFX("sfx-over", SoundLayer::UI, 1, false);
  if (onGameOver) onGameOver();
  // Only a stage never cleared before is reported; losing a replay sends no event.
  if (Progress().GetStageClearData(stageData->id) == 0) {
    StageOverEvent event;
    event.stageId(stageData->id);
    event.overTime(static_cast<std::int32_t>(startTime));
    AnalyticsManager::i()->Record(event);
  }
}

void GameManager::GameClear() {
  // Stopping the timer freezes startTime at the clear time, which is recorded below. The clear's
  // own task has to start after this, or it would be stopped as well.
  StopAllTasks();
  SetState(GAMESTATE::END);
  Vibrate(kClearVibration);
  StartTask(IEGameClear(), "IEGameClear");
}

engine::FrameTask GameManager::IEGameClear() {
  if (auto* contents = goUIContents.get()) contents->SetActive(false);
  CountPairs();
  cardList.clear();
  const std::int32_t score = 1;
  // Kept locally because the task waits further down, and stageData could name another stage by
  // then.
  const auto stage = stageData;
  UserData& progress = Progress();
  // Asked before StageClear stores the score; afterwards even a first clear would look like a
  // repeat.
  if (progress.GetStageClearData(stage->id) == 0) {
    StageClearEvent event;
    event.stageId(stage->id);
    event.clearTime(static_cast<std::int32_t>(startTime));
    AnalyticsManager::i()->Record(event);
  }
  // Both this and the illustration test read the progress as it was before the clear, so they must
  // stay above AddIllust and StageClear.
  const std::int32_t lastStageId = progress.GetLastKnownStageId();
  lastClearUnlockedIllust = !progress.hasIllust(stage->illustId);
  progress.AddIllust(stage->illustId);
  progress.StageClear(stage->id, score);
  // Stars are judged by the time left, not the time used: clearing a 60 second stage after 20
  // passes 40.
  const int stars = StageStars::StarsFor(StageStars::ThresholdsOf(*stage), time - startTime, relaxedTimer);
  lastClearOutcome = StageBests::RecordClear(stage->id, startTime, stars, lastPairsTotal);
  SoundManager::i()->PlaySFX("sfx-finish", SoundLayer::UI, 1, false);
  co_await engine::WaitSeconds{0.75f};
  if (onGameClear) onGameClear(stage->id, score, stage->illustId);
  // The last stage's first clear ends the road: the ending comes over its clear panel.
  EndingPanelScript::ShowIfDue(stage->id);
  if (stage->id == 9 && lastStageId == 8 && GameLinks::HasStorePage()) {
    co_await engine::WaitSeconds{0.5f};
    if (auto* hub = MainSceneScript::i())
      hub->ShowPopup(
          "Your special moments—would you share them with us? Leave a review and let us know!",
          [] { engine::Engine::Current().application().OpenURL(GameLinks::kStorePage); }, nullptr);
  }
}

// Takes the counts the result needs while cardList is still filled. Removed cards are halved into
// pairs, so 6 inactive cards of 16 give 3 of 8.
void GameManager::CountPairs() {
  int removed = 0;
  for (auto& card : cardList)
    if (auto* c = card.get(); c && !c->object().activeSelf()) ++removed;
  lastPairsFound = removed / 2;
  lastPairsTotal = static_cast<int>(cardList.size()) / 2;
}

void GameManager::Retry() {
  StopAllTasks();
  // Whichever panel it comes from, a retry deals onto contents shown afresh, as one after an
  // ending does: the items are usable again, and nothing pending from the last deal (the
  // preview's face-down, an item's) reaches the new board.
  CancelInvokes();
  if (auto* contents = goUIContents.get()) contents->SetActive(false);
  GameInit();
}

void GameManager::Exit() {
  ADXManager::i()->LoadBannerAd();
  StopAllTasks();
  // Off the board the screen may sleep, whatever state the stage was left in.
  KeepScreenAwake(false);
}

// No ad before stage 10. From 10 to 30 every third stage is spared (10, 13, 16 and so on up to
// 28), and from 31 on each stage shows one.
bool GameManager::ShowsInterstitialAfter(std::int32_t id) { return id >= 31 || (id >= 10 && id % 3 != 1); }

void GameManager::ShowAds() {
  if (stageData && ShowsInterstitialAfter(stageData->id)) ADXManager::i()->ShowInterstitialAd();
}

void GameManager::DeleteRandomCard() {
  std::vector<CardObject*> candidates;
  for (auto& card : cardList)
    if (CardObject* c = card.get(); c && c->object().activeSelf()) candidates.push_back(c);
  // Normal play never gets here with an empty board; without a card there is nothing to pick.
  if (candidates.empty()) return;
  // Picks a card and then its pair id. Each pair still on the board has two cards among the
  // candidates, so all pairs are equally likely.
  const std::int32_t deleteId = candidates[engine::GameRandom().Range(0, static_cast<int>(candidates.size()))]->id();
  std::vector<engine::Handle<CardObject>> pair;
  for (CardObject* c : candidates)
    if (c->id() == deleteId) pair.emplace_back(c);
  StartTask(DeleteRandomCardProcess(std::move(pair)), "DeleteRandomCardProcess");
}

// Shows the pair's faces for a second before removing it. The wait outlasts the 0.25 s turn, so
// the player sees which pair goes.
engine::FrameTask GameManager::DeleteRandomCardProcess(std::vector<engine::Handle<CardObject>> cardObjects) {
  for (auto& card : cardObjects)
    if (auto* c = card.get()) c->EnableCard();
  co_await engine::WaitSeconds{1};
  for (auto& card : cardObjects)
    if (auto* c = card.get()) c->RemoveCard();
  // The removed pair may be the last one, so this can clear the stage just as a match does.
  CheckGame();
}

// The action and the delay are taken by value, so the task holds its own copies across the wait.
// An empty action does nothing.
engine::FrameTask GameManager::InvokeAction(std::function<void()> action, float delay) {
  co_await engine::WaitSeconds{delay};
  if (action) action();
}

// Writes the stage id as null until a stage is set; the card count is 0 once a stage has ended,
// because cardList is cleared then.
void GameManager::Dump(nlohmann::ordered_json& out) const {
  out["state"] = GameStateName(state);
  out["stageId"] = stageData ? nlohmann::ordered_json(stageData->id) : nlohmann::ordered_json(nullptr);
  out["startTime"] = startTime;
  out["time"] = time;
  out["cards"] = cardList.size();
}
