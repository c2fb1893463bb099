/*
 * Draws the verdict on a turned pair as a coloured edge, plus a shake for a miss. Each card gets
 * one child object holding a CardEdge, built on first use and hidden between verdicts. Both the
 * edge's fade and the card's shake are tweens owned by that child, so killing the child's tweens
 * ends everything at once.
 */
#include "play/CardFeedback.h"

#include <cmath>
#include <numbers>

#include "data/PlayerSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Platform.h"
#include "engine/core/Tween.h"
#include "engine/core/ui/Layout.h"
#include "play/CardObject.h"

namespace CardFeedback {

namespace {
constexpr engine::Color kMissEdge{0.91f, 0.2f, 0.24f, 1};
constexpr engine::Color kMatchEdge{1.f, 0.79f, 0.26f, 1};
constexpr float kEdgeThickness = 6;
constexpr float kShakeSeconds = 0.22f;
constexpr float kShakePixels = 8;
constexpr float kShakeCycles = 3;
constexpr const char* kEdgeName = "Edge";

// Finds the card's edge or builds it hidden. The corner radius is copied from the card's button at
// that moment, so the outline follows the card's shape.
CardEdge& EdgeOf(CardObject& card) {
  engine::SceneObject& object = card.object();
  if (engine::SceneObject* found = object.Find(kEdgeName))
    if (auto* edge = found->GetComponent<CardEdge>()) return *edge;
  // Last of the card's children, so it lies over the face.
  engine::SceneObject& child = engine::Fill(object, kEdgeName);
  auto& edge = child.AddComponent<CardEdge>();
  edge.thickness = kEdgeThickness;
  if (auto* button = object.GetComponent<engine::Button>()) edge.radius = button->cornerRadius;
  child.SetActive(false);
  return edge;
}

// Shows the edge in `color` over the window both faces show; `alpha` shapes it in time.
void ShowEdge(CardObject& card, engine::Color color, float (*alpha)(float)) {
  CardEdge& edge = EdgeOf(card);
  engine::SceneObject& object = edge.object();
  auto& tweens = engine::Engine::Current().tweens();
  // Ends an edge or shake left from an earlier verdict. PlayMiss must therefore add its shake
  // after this call, or it would be killed here.
  tweens.KillAll(object);
  object.SetActive(false);
  engine::Handle<CardEdge> handle(&edge);
  // The delay covers the second card's turn: the edge appears at 0.25 s, runs 0.25 s and goes at
  // 0.5 s, when the check comes.
  tweens
      .Value(object, 0, 1, kShownSeconds,
             [handle, color, alpha](engine::SceneObject& target, float t) {
               CardEdge* shown = handle.get();
               if (!shown) return;
               shown->color = color;
               shown->color.a = alpha(t);
               target.SetActive(true);
             })
      .SetEase(engine::Ease::Linear)
      .SetDelay(kTurnSeconds)
      .OnComplete([handle] {
        if (CardEdge* shown = handle.get()) shown->object().SetActive(false);
      });
}

float Steady(float) { return 1; }
// A flare that settles: bright at once, easing to a glow.
float Glint(float t) { return t < 0.25f ? 0.55f + 1.8f * t : 1 - 0.45f * (t - 0.25f) / 0.75f; }
}  // namespace

void CardEdge::Draw(engine::Canvas& canvas, engine::RectF rect) const {
  canvas.DrawOutline(rect, thickness, radius, color);
}

void PlayMiss(CardObject& card) {
  ShowEdge(card, kMissEdge, Steady);
  if (PlayerSettings::ReduceMotion()) return;
  // Driven from the edge, so that stopping the edge stops the shake too.
  const float homeX = card.object().transform().localPosition.x;
  engine::Handle<engine::SceneObject> cardObject(&card.object());
  engine::Engine::Current()
      .tweens()
      .Value(EdgeOf(card).object(), 0, 1, kShakeSeconds,
             [homeX, cardObject](engine::SceneObject&, float t) {
               engine::SceneObject* shaken = cardObject.get();
               if (!shaken) return;
               // Three full swings that shrink to nothing, so the card ends at homeX. At t = 1/12
               // the sine is 1 and the offset is 8 * 11/12, about 7.3.
               const float swing = std::sin(t * kShakeCycles * 2 * std::numbers::pi_v<float>) * (1 - t);
               shaken->transform().localPosition.x = homeX + kShakePixels * swing;
             })
      .SetEase(engine::Ease::Linear)
      .SetDelay(kTurnSeconds);
}

void PlayVerdict(CardObject& first, CardObject& second) {
  const bool match = first.id() == second.id();
  for (CardObject* card : {&first, &second}) match ? PlayMatch(*card) : PlayMiss(*card);
}

// Glint starts at alpha 0.55, peaks at 1 when t = 0.25 and falls back to 0.55 at the end; Steady
// holds 1 throughout.
void PlayMatch(CardObject& card) { ShowEdge(card, kMatchEdge, PlayerSettings::ReduceMotion() ? Steady : Glint); }

// Leaves the x position alone: after a miss the shake is timed to end at 0.47 s, before the check
// turns the card back.
void HideEdge(CardObject& card) {
  engine::SceneObject* found = card.object().Find(kEdgeName);
  if (!found) return;
  engine::Engine::Current().tweens().KillAll(*found);
  found->SetActive(false);
}

void Stop(CardObject& card, float homeX) {
  engine::SceneObject* found = card.object().Find(kEdgeName);
  if (!found) return;
  engine::Engine::Current().tweens().KillAll(*found);
  found->SetActive(false);
  // A shake killed in mid-swing leaves the card off to one side, so its place is restored by hand.
  card.object().transform().localPosition.x = homeX;
}

}  // namespace CardFeedback
