#pragma once

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"

// A dark full-screen layer that takes every tap beneath a popup or overlay; it follows the screen.
engine::SceneObject& AddScrim(engine::SceneObject& parent, std::string name, float alpha = 0.6f);

struct DialogParts {
  engine::SceneObject& root;
  engine::SceneObject& card;
};
// A card at `cardRect` over a scrim, with a title at its top, in a full-screen object `name`.
DialogParts BuildDialog(engine::SceneObject& parent, const std::string& name, const std::string& title,
                        engine::RectF cardRect);
// Keeps `card`, a child of the full-screen `root`, in the middle of the screen's safe part.
void KeepCentred(engine::SceneObject& card, engine::SceneObject& root);
// The dialog card's place when it stands in the middle of the screen.
engine::RectF CentredCard(float height);
