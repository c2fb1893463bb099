#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "play/CoachTips.h"

class GameManager;

// The coach over the board: one short line at a time in a bubble placed clear of every card
// (under the item bar, else over the stage title), each line once. The preview's line leaves
// when the cards turn, the turn's line at the first card, an item's tip after a few seconds of
// play; a tap on the bubble takes any of them away at once. The stage's clock never waits for it.
class CoachScript : public engine::Component {
 public:
  // How long an item's tip stays while the board is played.
  static constexpr float kItemTipSeconds = 4;
  // The pause between one item's tip and the next.
  static constexpr float kItemTipGap = 0.5f;
  static constexpr float kBubbleHeight = 64;

  engine::Handle<engine::SceneObject> goBubble;
  engine::Handle<engine::Label> uiText;
  engine::Handle<engine::Image> uiIcon;
  engine::Handle<engine::SceneObject> goItems;
  engine::Handle<engine::SceneObject> goTitle;
  engine::Handle<engine::SceneObject> goPause;

  std::optional<CoachTips::Tip> shown() const { return shown_; }
  // A tap on the bubble.
  void Dismiss();
  // Puts the bubble clear of the dealt cards, the item bar and the pause button.
  void PlaceBubble();
  // Listens to the game manager's deals; done as the board is built, before its first deal.
  void Attach(GameManager& gm);
  void Dump(nlohmann::ordered_json& out) const override;

 protected:
  void OnFrame() override;

 private:
  void OnDealt(bool preview);
  void OnCardsTurned();
  void ShowPendingPreview();
  void Show(CoachTips::Tip tip);
  void Hide();
  // The bubble's graphics at `t` of their own opacity.
  void Fade(float t);
  // The board is dealt, in play and not paused or over.
  static bool BoardInPlay();

  std::optional<CoachTips::Tip> shown_;
  // The item tips may follow once the cards lie face down.
  bool itemsMayShow_ = false;
  float shownFor_ = 0;
  float gapLeft_ = 0;
  // The preview's line waits for the deal to land.
  bool previewPending_ = false;
  float previewIn_ = 0;
  std::vector<std::pair<engine::Handle<engine::Graphic>, float>> alphas_;
};
