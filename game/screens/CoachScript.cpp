#include "screens/CoachScript.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/PlayerSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Tween.h"
#include "engine/core/ui/Layout.h"
#include "play/CardMotion.h"
#include "play/GameManager.h"
#include "scenes/ScreenFit.h"

using CoachTips::Tip;

namespace {
constexpr float kFadeSeconds = 0.2f;
constexpr float kMargin = 4;

bool Overlaps(const engine::RectF& a, const engine::RectF& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

void CoachScript::Attach(GameManager& gm) {
  engine::Handle<CoachScript> self(this);
  gm.onDealt = [self](bool preview) {
    if (self) self->OnDealt(preview);
  };
  gm.onCardsTurned = [self] {
    if (self) self->OnCardsTurned();
  };
  if (auto* bubble = goBubble.get())
    for (auto* graphic : bubble->GetComponentsInChildren<engine::Graphic>(true))
      alphas_.emplace_back(graphic, graphic->color.a);
  engine::OnScreenChange(object(), [self](const engine::ScreenFrame&) {
    if (self) self->PlaceBubble();
  });
}

bool CoachScript::BoardInPlay() {
  GameManager* gm = GameManager::i();
  if (gm->state != GAMESTATE::RUNNING && gm->state != GAMESTATE::WAIT) return false;
  engine::SceneObject* contents = gm->goUIContents.get();
  return contents && contents->activeInHierarchy();
}

void CoachScript::OnDealt(bool preview) {
  // A board dealt again while the preview's line shows keeps it for its own preview.
  if (preview && shown_ == Tip::Preview) return;
  Hide();
  previewPending_ = false;
  itemsMayShow_ = false;
  gapLeft_ = 0;
  if (!preview) {
    OnCardsTurned();
    return;
  }
  // The line comes once the cards have landed: while they are dealt in they spring past their places.
  if (CoachTips::ShowsBoardLine(Tip::Preview)) {
    const auto cards = static_cast<float>(GameManager::i()->cardList.size());
    previewIn_ = PlayerSettings::ReduceMotion()
                     ? 0.f
                     : CardMotion::kDealSeconds + CardMotion::kDealStaggerSeconds * std::max(0.f, cards - 1);
    previewPending_ = true;
    if (previewIn_ <= 0) ShowPendingPreview();
  }
}

void CoachScript::ShowPendingPreview() {
  previewPending_ = false;
  Show(Tip::Preview);
}

void CoachScript::OnCardsTurned() {
  previewPending_ = false;
  if (shown_ == Tip::Preview) Hide();
  itemsMayShow_ = true;
  if (CoachTips::ShowsBoardLine(Tip::FindPairs)) Show(Tip::FindPairs);
}

void CoachScript::OnFrame() {
  if (previewPending_) {
    if (BoardInPlay() && (previewIn_ -= engine::GameTime().deltaTime()) <= 0) ShowPendingPreview();
    return;
  }
  if (!shown_ && !itemsMayShow_) return;
  if (!BoardInPlay()) {
    // A stage that ended, or one left paused, takes its line with it; an item's tip not yet
    // shown waits for the next board.
    GameManager* gm = GameManager::i();
    if (shown_ && gm->state != GAMESTATE::PAUSE) Hide();
    if (gm->state == GAMESTATE::END) itemsMayShow_ = false;
    return;
  }
  const float dt = engine::GameTime().deltaTime();
  if (shown_ == Tip::FindPairs) {
    // The first card started the clock: the line has said its part.
    if (GameManager::i()->state == GAMESTATE::RUNNING) {
      Hide();
      gapLeft_ = kItemTipGap;
    }
    return;
  }
  if (shown_) {
    if (*shown_ != Tip::Preview && (shownFor_ += dt) >= kItemTipSeconds) {
      Hide();
      gapLeft_ = kItemTipGap;
    }
    return;
  }
  if ((gapLeft_ -= dt) > 0) return;
  for (Tip tip : CoachTips::ItemTips())
    if (CoachTips::ShowsItemTip(tip)) {
      Show(tip);
      return;
    }
  itemsMayShow_ = false;
}

void CoachScript::Show(Tip tip) {
  engine::SceneObject* bubble = goBubble.get();
  if (!bubble) return;
  CoachTips::MarkSeen(tip);
  shown_ = tip;
  shownFor_ = 0;
  if (auto* text = uiText.get()) text->text = CoachTips::Text(tip);
  if (auto* icon = uiIcon.get()) icon->sprite = engine::LoadSprite(CoachTips::LineOf(tip).icon);
  bubble->SetActive(true);
  PlaceBubble();
  auto& tweens = engine::Engine::Current().tweens();
  tweens.KillAll(*bubble);
  if (PlayerSettings::ReduceMotion()) {
    Fade(1);
    return;
  }
  Fade(0);
  engine::Handle<CoachScript> self(this);
  tweens
      .Value(*bubble, 0, 1, kFadeSeconds,
             [self](engine::SceneObject&, float t) {
               if (self) self->Fade(t);
             })
      .SetEase(engine::Ease::OutQuad);
}

void CoachScript::Fade(float t) {
  for (auto& [graphic, alpha] : alphas_)
    if (auto* g = graphic.get()) g->color.a = alpha * t;
}

void CoachScript::Hide() {
  shown_.reset();
  if (auto* bubble = goBubble.get()) {
    engine::Engine::Current().tweens().KillAll(*bubble);
    Fade(1);
    bubble->SetActive(false);
  }
}

void CoachScript::Dismiss() {
  if (!shown_) return;
  const bool boardLine = *shown_ == Tip::Preview;
  Hide();
  if (!boardLine) gapLeft_ = kItemTipGap;
}

void CoachScript::PlaceBubble() {
  engine::SceneObject* bubble = goBubble.get();
  engine::SceneObject* items = goItems.get();
  if (!bubble || !items) return;
  engine::SceneObject& layer = object();
  const LocalScreen screen = LocalScreenOf(layer, engine::CurrentScreenFrame());
  const engine::RectF bar = engine::ToLocal(layer, items->WorldRect());
  // Every card of the dealt board, those already taken off included: the block does not move.
  std::vector<engine::RectF> cards;
  if (engine::SceneObject* container = GameManager::i()->goCardContainer.get())
    for (CardObject* card : container->GetComponentsInChildren<CardObject>(true)) {
      // At rest: a card still dealt in or turning lies lower or narrower for a moment.
      engine::Transform& t = card->transform();
      const engine::Vec3 position = t.localPosition, scale = t.localScale;
      t.localPosition = card->homePosition();
      t.localScale = {1, 1, 1};
      cards.push_back(engine::ToLocal(layer, card->object().WorldRect()));
      t.localPosition = position;
      t.localScale = scale;
    }
  const float h = kBubbleHeight;
  const float w = std::min(bar.w, screen.safe.w - 2 * kMargin);
  const float x = bar.x + (bar.w - w) / 2;
  // Under the item bar, down to the first card below it (or the banner).
  float top = bar.y + bar.h + kMargin, bottom = screen.banner.y - kMargin;
  for (const engine::RectF& card : cards)
    if (card.x < x + w && x < card.x + card.w && card.y + card.h > top) bottom = std::min(bottom, card.y - kMargin);
  // Near the bar on a tall screen, in the middle of a narrow gap.
  engine::RectF rect{x, top + std::clamp((bottom - top - h) / 2, 0.f, 20.f), w, h};
  bool free = bottom - top >= h;
  for (const engine::RectF& card : cards) free = free && !Overlaps(rect, card);
  if (!free) {
    // Over the stage's title, left of the pause button: the header holds no card.
    const engine::RectF title = goTitle ? engine::ToLocal(layer, goTitle->WorldRect()) : engine::RectF{x, 0, w, h};
    float right = x + w;
    if (engine::SceneObject* pause = goPause.get()) {
      const engine::RectF p = engine::ToLocal(layer, pause->WorldRect());
      if (p.y < title.y + title.h && p.y + p.h > title.y && p.x > x) right = std::min(right, p.x - kMargin);
    }
    rect = {x, title.y + title.h / 2 - h / 2, right - x, h};
  }
  engine::SetRect(*bubble, rect);
  if (auto* icon = uiIcon.get()) engine::SetRect(icon->object(), {16, (h - 44) / 2, 44, 44});
  if (auto* text = uiText.get()) engine::SetRect(text->object(), {72, 2, rect.w - 86, h - 4});
}

void CoachScript::Dump(nlohmann::ordered_json& out) const {
  out["shown"] = shown_ ? nlohmann::ordered_json(CoachTips::Text(*shown_)) : nlohmann::ordered_json(nullptr);
}
