#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "data/BaseTable.h"
#include "data/StageBests.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Graphics.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "frame/MonoSingleton.h"
#include "play/CardObject.h"
#include "play/GameState.h"
#include "play/TimerAlarm.h"

// Runs one stage's play: the deal, the preview, the turns and the endings.
class GameManager : public MonoSingleton<GameManager> {
 public:
  // One pair of the board: both cards carry `id` and show `cardImage`.
  struct Card {
    Card(std::int32_t cardId, std::shared_ptr<const engine::Sprite> sprite)
        : id(cardId), cardImage(std::move(sprite)) {}
    std::int32_t id;
    std::shared_ptr<const engine::Sprite> cardImage;
  };
  using CardPair = std::array<engine::Handle<CardObject>, 2>;

  GAMESTATE state = GAMESTATE::WAIT;
  std::vector<engine::Handle<CardObject>> cardList;
  CardPair selectedCard;
  std::vector<Card> cardItems;
  std::vector<engine::Handle<engine::SceneObject>> goCardContainerList;
  engine::Handle<engine::SceneObject> goCardContainer;
  engine::Handle<engine::Image> uiBackground;
  engine::Handle<engine::SceneObject> goUIContents;
  engine::Handle<engine::Label> uiTimer;
  engine::Handle<engine::Label> uiStage;
  engine::Handle<engine::Slider> uiCountProgress;
  std::function<void()> onGameOver;
  // Every deal of a board, the first of a stage and each one after Next or Retry.
  std::function<void()> onBoardDealt;
  std::function<void(std::int32_t, std::int32_t, std::int32_t)> onGameClear;
  // Told at each deal, with whether its cards show for a preview, and when the preview's cards
  // turn face down.
  std::function<void(bool preview)> onDealt;
  std::function<void()> onCardsTurned;
  std::shared_ptr<const BaseTable::Stage> stageData;
  std::shared_ptr<const BaseTable::Illust> illustData;
  std::shared_ptr<const engine::Sprite> illust;
  float startTime = 0;
  float time = 0;
  // Whether the last clear added its illustration to the gallery (the first clear of it).
  bool lastClearUnlockedIllust = false;
  // Whether this deal has the relaxed timer's doubled limit, which earns one star at most.
  bool relaxedTimer = false;
  // The last ending's answers: the pairs taken off the board of the board's pairs, and for a
  // clear its time, stars and records.
  int lastPairsFound = 0;
  int lastPairsTotal = 0;
  StageBests::ClearOutcome lastClearOutcome;
  inline static int blurPropertyID = 0;
  // How long the picture takes to reach its new blur after a pair.
  static constexpr float kClearingSeconds = 0.4f;
  // Vibration patterns in milliseconds (on, off, on, ...): a tick for a pair, a double pulse
  // for the clear.
  static constexpr std::array<int, 1> kMatchVibration{30};
  static constexpr std::array<int, 3> kClearVibration{60, 40, 120};

  void Initalize() override {}
  void Reset() override {}

  void SetStageData(std::int32_t id);
  void GameInit();
  // The faces cards are dealt from, in number order: read from the card atlas at the first
  // board, so the lobby, which holds this manager too, opens without decoding the atlas.
  const std::vector<std::shared_ptr<const engine::Sprite>>& CardFaces();
  std::vector<Card> Shuffle(const std::vector<Card>& list);
  // Shows every card for the stage's lookTime seconds, then turns them face down; a lookTime
  // of 0 or less shows none, and the cards stay face down.
  void GameStart();
  void ShowAllCard();
  void DisableAllCard();
  // A stage waiting for its first turn or running keeps the screen awake; paused or ended, not.
  void SetState(GAMESTATE newState);

  void SelectCard(CardObject* card);
  engine::FrameTask CheckCard(CardPair cardObjects);
  void Success(const CardPair& cardObjects);
  void Failure(const CardPair& cardObjects);
  void CheckGame();

  engine::FrameTask TimerProcess();
  void GameOver();
  void GameClear();
  engine::FrameTask IEGameClear();
  void Retry();
  void Exit();
  void ShowAds();
  // Whether leaving a finished stage of this id shows an interstitial.
  static bool ShowsInterstitialAfter(std::int32_t stageId);
  static engine::FrameTask InvokeAction(std::function<void()> action, float delay);

  void DeleteRandomCard();
  engine::FrameTask DeleteRandomCardProcess(std::vector<engine::Handle<CardObject>> cardObjects);
  // Raises the limit and leaves the elapsed seconds alone: 30 of 60 used becomes 30 of 70, and the
  // bar goes from 0.5 to about 0.57.
  void AddTimer() { time += 10; }

  void Dump(nlohmann::ordered_json& out) const override;

 protected:
  void OnCreate() override;

 private:
  static int BlurProperty();
  // Shows the picture at once at this blur and brightness.
  void SetBackground(float blurFade, float gray);
  // Eases the picture from what it shows to this blur and brightness, so it visibly clears.
  void EaseBackground(float blurFade, float gray);
  void StartTimer();
  // Asks the device only when the wish changes.
  void KeepScreenAwake(bool on);
  // Where the player has vibration on.
  static void Vibrate(std::span<const int> pattern);
  // Counts the pairs off the board into lastPairsFound and lastPairsTotal.
  void CountPairs();

  // A new timer replaces a running one, so the elapsed time never counts twice.
  engine::TaskRunner::TaskId timerTask_ = 0;
  TimerAlarm alarm_;
  std::vector<std::shared_ptr<const engine::Sprite>> sprites_;
  bool facesLoaded_ = false;
  float shownBlur_ = 1;
  float shownGray_ = 0.2f;
  bool screenAwake_ = false;
};
