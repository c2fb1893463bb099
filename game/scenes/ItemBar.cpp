#include "scenes/ItemBar.h"

#include "play/ItemObject.h"
#include "scenes/SceneKit.h"

namespace {
struct ItemLook {
  ITEMTYPE type;
  const char* name;
  const char* caption;
  const char* icon;
};

void BuildItem(engine::SceneObject& bar, const ItemLook& look, engine::RectF rect) {
  auto& button = scenekit::AddButton(bar, look.name, rect, "", engine::Color{0.32f, 0.45f, 0.78f, 1}, nullptr);
  engine::SceneObject& object = button.object();
  auto& component = object.AddComponent<ItemObject>();
  component.type = look.type;
  engine::Handle<ItemObject> handle(&component);
  button.AddListener([handle] {
    if (handle) handle->DoOnClickThis();
  });
  engine::SceneObject& icon = scenekit::Place(object, "Icon", {14, (rect.h - 52) / 2, 52, 52});
  auto& iconImage = scenekit::AddImage(icon, look.icon);
  iconImage.raycastTarget = false;
  // White on the blue button while usable, grey once used.
  component.curImage = &iconImage;
  engine::SceneObject& caption = scenekit::Place(object, "Caption", {70, 0, rect.w - 78, rect.h});
  component.uiCaption = &scenekit::AddLabel(caption, look.caption, 28, engine::Color::White(), true);
  engine::SceneObject& badge = scenekit::Place(object, "Ad", {rect.w - 46, -10, 52, 30});
  scenekit::AddImage(badge, "Images/UI/rounded_rect", engine::Color{1, 0.8f, 0.2f, 1}).raycastTarget = false;
  engine::SceneObject& badgeText = scenekit::Fill(badge, "Label");
  scenekit::AddLabel(badgeText, "AD", 18, engine::Color{0.1f, 0.08f, 0.02f, 1}, true);
  component.goAd = &badge;
}
}  // namespace

void BuildItemBar(engine::SceneObject& contents) {
  engine::SceneObject& bar = scenekit::Place(contents, "Items", {20, 250, 680, 76});
  const ItemLook looks[] = {{ITEMTYPE::SHOWALL, "ShowAll", "Reveal", "Images/UI/icon_eye"},
                            {ITEMTYPE::RANDOMDELETE, "RandomDelete", "Pair", "Images/UI/icon_shuffle"},
                            {ITEMTYPE::ADDTIME, "AddTime", "+10s", "Images/UI/icon_clock"}};
  const float w = 210, gap = (680 - 3 * w) / 2;
  for (int i = 0; i < 3; ++i) BuildItem(bar, looks[i], {i * (w + gap), 0, w, 76});
}
