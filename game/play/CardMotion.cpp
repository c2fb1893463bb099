/*
 * Animates cards leaving the board and being dealt onto it, without touching the game's state. A
 * leaving card is shown by a temporary copy that destroys itself when its tween completes, while a
 * dealt card is moved itself. With reduced motion the first does nothing and the second only sets
 * the final place.
 */
#include "play/CardMotion.h"

#include <algorithm>

#include "data/PlayerSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/Widgets.h"
#include "play/CardObject.h"

namespace CardMotion {

namespace {
constexpr float kLiftPixels = 34;
constexpr float kGrowth = 0.16f;
constexpr float kDealDropPixels = 70;
}  // namespace

void PlayLeaving(const CardObject& card) {
  if (PlayerSettings::ReduceMotion() || !card.frontImage) return;
  const engine::SceneObject& source = card.object();
  engine::SceneObject* parent = source.parent();
  if (!parent) return;
  // A sibling, not a child: RemoveCard deactivates the card right after this call, and a child
  // would vanish with it.
  engine::SceneObject& ghost = parent->AddChild(source.name() + "Leaving");
  ghost.transform() = source.transform();
  ghost.transform().localScale = {1, 1, 1};
  auto& image = ghost.AddComponent<engine::Image>();
  image.sprite = card.frontImage;
  image.raycastTarget = false;
  const engine::Vec3 start = ghost.transform().localPosition;
  engine::Handle<engine::Image> face(&image);
  engine::Engine::Current()
      .tweens()
      .Value(ghost, 0, 1, kLeaveSeconds,
             [start, face](engine::SceneObject& object, float t) {
               // Halfway, at t = 0.5, the picture is 17 higher, 1.08 times its size and still at
               // alpha 0.75.
               object.transform().localPosition = {start.x, start.y - kLiftPixels * t, start.z};
               const float scale = 1 + kGrowth * t;
               object.transform().localScale = {scale, scale, 1};
               if (engine::Image* i = face.get()) i->color.a = 1 - t * t;
             })
      .SetEase(engine::Ease::OutCubic)
      .OnComplete([handle = engine::Handle<engine::SceneObject>(&ghost)] {
        if (engine::SceneObject* object = handle.get()) engine::Scenes().Destroy(*object);
      });
}

engine::TweenRef PlayDealIn(engine::SceneObject& card, engine::Vec3 home, int order) {
  card.transform().localPosition = home;
  card.transform().localScale.y = 1;
  if (PlayerSettings::ReduceMotion()) return {};
  auto place = [home](engine::SceneObject& object, float t) {
    object.transform().localPosition = {home.x, home.y + kDealDropPixels * (1 - t), home.z};
    // Only the y scale is used, because the flip drives x. OutBack carries t past 1 for a moment,
    // so the card overshoots its place before settling.
    object.transform().localScale.y = std::max(0.f, 0.55f + 0.45f * t);
  };
  // Puts the card at its starting point now; otherwise it would lie at home during its delay (0.2
  // s for order 10) and then jump.
  place(card, 0);
  return engine::Engine::Current()
      .tweens()
      .Value(card, 0, 1, kDealSeconds, place)
      .SetEase(engine::Ease::OutBack)
      .SetDelay(kDealStaggerSeconds * static_cast<float>(order));
}

}  // namespace CardMotion
