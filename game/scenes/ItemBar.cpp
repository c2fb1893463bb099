/*
 * Makes the row of three item buttons under the given contents. A table supplies the type, texts
 * and icon, and BuildItem turns an entry into a button whose ItemObject takes the taps and points
 * to the icon, caption and ad badge. LayOutStage later finds the bar by its name, Items, and moves
 * it.
 */
#include "scenes/ItemBar.h"

#include "engine/core/ui/Layout.h"
#include "play/ItemObject.h"
#include "ui/GameButtons.h"
#include "ui/Palette.h"

namespace {
struct ItemLook {
  ITEMTYPE type;
  const char* name;
  const char* caption;
  const char* icon;
};

void BuildItem(engine::SceneObject& bar, const ItemLook& look, engine::RectF rect) {
  // Made without a click action because the ItemObject that takes the tap lives on the button's
  // own object; it is bound below, once it exists.
  engine::Button& button = gameui::AddButton(bar, look.name, rect, "", gameui::kCalm, nullptr).button;
  engine::SceneObject& object = button.object();
  auto& component = object.AddComponent<ItemObject>();
  component.type = look.type;
  button.AddListener(engine::Call(engine::Handle<ItemObject>(&component), &ItemObject::DoOnClickThis));
  engine::SceneObject& icon = engine::Place(object, "Icon", {14, (rect.h - 52) / 2, 52, 52});
  // White on the blue button while usable, grey once used.
  component.curImage = &engine::AddImage(icon, look.icon, engine::Color::White(), false);
  engine::SceneObject& caption = engine::Place(object, "Caption", {70, 0, rect.w - 78, rect.h});
  component.uiCaption = &engine::AddLabel(caption, look.caption, 28, engine::Color::White(), true);
  engine::SceneObject& badge = engine::Place(object, "Ad", {rect.w - 46, -10, 52, 30});
  engine::AddImage(badge, "Images/UI/rounded_rect", gameui::kAdBadge, false);
  engine::SceneObject& badgeText = engine::Fill(badge, "Label");
  engine::AddLabel(badgeText, "AD", 23, gameui::kAdBadgeText, true);
  component.goAd = &badge;
}
}  // namespace

void BuildItemBar(engine::SceneObject& contents) {
  engine::SceneObject& bar = engine::Place(contents, "Items", {20, 250, 680, 76});
  const ItemLook looks[] = {{ITEMTYPE::SHOWALL, "ShowAll", "Reveal", "Images/UI/icon_eye"},
                            {ITEMTYPE::RANDOMDELETE, "RandomDelete", "Pair", "Images/UI/icon_shuffle"},
                            {ITEMTYPE::ADDTIME, "AddTime", "+10s", "Images/UI/icon_clock"}};
  // Three widths of 210 leave 50, so the gap is 25 and the buttons start at 0, 235 and 470, the
  // last ending at 680.
  const float w = 210, gap = (680 - 3 * w) / 2;
  for (int i = 0; i < 3; ++i) BuildItem(bar, looks[i], {i * (w + gap), 0, w, 76});
}
