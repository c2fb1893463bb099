#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"
#include "engine/core/ui/Widgets.h"

namespace gameui {

// Three stars in a row, each with an edge: an earned one filled, the others hollow, so the
// count reads by shape and not by colour alone.
class StarRow : public engine::Component {
 public:
  struct Colors {
    engine::Color edge;
    engine::Color earned;
    // Inside a star not earned: the colour behind the row.
    engine::Color hollow;
  };
  static constexpr int kStars = 3;

  std::array<engine::Handle<engine::Image>, kStars> fills;
  Colors colors{};

  // 0 to 3 stars filled, from the left.
  void Show(int stars);
  int shown() const { return shown_; }

  void Dump(nlohmann::ordered_json& out) const override;

 private:
  int shown_ = 0;
};

// A row of `star`-sized stars spread over `rect` of `parent`, none filled.
StarRow& AddStarRow(engine::SceneObject& parent, std::string name, engine::RectF rect, float star,
                    StarRow::Colors colors);

}  // namespace gameui
