/*
 * Draws each star as two copies of one sprite, an edge-coloured one and a smaller fill on top, and
 * keeps handles to the fills so that a new count only recolours them. The colours have to be set
 * before Show, which reads them.
 */
#include "ui/StarRow.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/ui/Layout.h"

namespace gameui {

namespace {
const char* kStarSprite = "Images/UI/icon_star";
}  // namespace

void StarRow::Show(int stars) {
  shown_ = std::clamp(stars, 0, kStars);
  for (int i = 0; i < kStars; ++i)
    if (engine::Image* fill = fills[static_cast<std::size_t>(i)].get())
      fill->color = i < shown_ ? colors.earned : colors.hollow;
}

void StarRow::Dump(nlohmann::ordered_json& out) const { out["stars"] = shown_; }

StarRow& AddStarRow(engine::SceneObject& parent, std::string name, engine::RectF rect, float star,
                    StarRow::Colors colors) {
  engine::SceneObject& row = engine::Place(parent, std::move(name), rect);
  auto& stars = row.AddComponent<StarRow>();
  stars.colors = colors;
  // The width left over is shared between the stars: stars of 20 in a width of 100 leave gaps of
  // 20 and start at 0, 40 and 80. A rect too narrow makes the gap negative, and the stars overlap.
  const float gap = StarRow::kStars > 1 ? (rect.w - star * StarRow::kStars) / (StarRow::kStars - 1) : 0;
  // The edge is the star's outer tenth, at least two design pixels.
  const float edge = std::max(2.f, star * 0.1f);
  for (int i = 0; i < StarRow::kStars; ++i) {
    const float x = static_cast<float>(i) * (star + gap);
    engine::SceneObject& slot =
        engine::Place(row, "Star" + std::to_string(i + 1), {x, (rect.h - star) / 2, star, star});
    engine::AddImage(slot, kStarSprite, colors.edge, false);
    engine::SceneObject& inner = engine::Place(slot, "Fill", {edge, edge * 1.1f, star - 2 * edge, star - 2 * edge});
    stars.fills[static_cast<std::size_t>(i)] = &engine::AddImage(inner, kStarSprite, colors.hollow, false);
  }
  stars.Show(0);
  return stars;
}

}  // namespace gameui
