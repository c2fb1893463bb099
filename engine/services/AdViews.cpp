/*
 * Builds the overlays that the local ad network puts over the game: the banner, the full-screen
 * advertisement and the consent prompt. Each Build function makes a root in the persistent scene,
 * hangs pictures, labels and buttons below it and returns a handle, through which the caller
 * destroys the view when done. The root also carries an AdViewGuard, which removes the view once
 * one of its owners is gone. Buttons only call the functions passed in; nothing here closes a view
 * in answer to a tap.
 */
#include "engine/services/AdViews.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "engine/core/ui/Layout.h"

namespace engine::adviews {

void AdViewGuard::OnFrame() {
  for (auto& owner : owners)
    if (owner.expired()) {
      // One Destroy is enough however many owners are gone, so the loop ends here.
      Scenes().Destroy(object());
      return;
    }
}

namespace {
const Color kInk{0.12f, 0.13f, 0.17f, 1};
const Color kPaper{0.97f, 0.96f, 0.93f, 1};
const Color kBadge{1.f, 0.78f, 0.22f, 1};
const Color kPlaceholder{0.55f, 0.62f, 0.75f, 1};
// 14 px in the default 450 px wide window, the least any text of the game is drawn at.
constexpr float kSmallestText = 23;

// The owners are weak pointers to const void, so an advertisement and the network's Core fit in
// one list. The guard also keeps the hold on the game, which only roots at kFullScreen or above
// take.
SceneObject& Root(const std::string& name, RectF rect, int order, std::vector<std::weak_ptr<const void>> owners) {
  SceneObject& root = AddScreenRoot(Scenes().persistentScene(), name, rect);
  root.SetOverlay(order);
  auto& guard = root.AddComponent<AdViewGuard>();
  guard.owners = std::move(owners);
  if (order >= OverlayOrder::kFullScreen) guard.hold = Engine::Current().application().HoldGame();
  return root;
}

void AddThumbnail(SceneObject& object, const HouseAd& ad) {
  auto& image = AddImage(object, ad.image, Color::White(), false);
  if (image.sprite)
    image.preserveAspect = true;
  else
    image.color = kPlaceholder;
}

// The dark layer of a full-screen view: it covers all the screen shows, also beside the design
// on a screen of another ratio, and takes every tap there.
void AddShade(SceneObject& root, Color color) {
  SceneObject& shade = Place(root, "Shade", Engine::Current().application().visibleRect());
  AddImage(shade, "", color);
  // The shade is placed under root, so the visible area is converted to root's coordinates. The
  // lambda keeps references and must not run after either object is gone.
  OnScreenChange(shade, [&shade, &root](const ScreenFrame& frame) { SetRect(shade, ToLocal(root, frame.visible)); });
}

void AddBadge(SceneObject& parent, RectF rect) {
  SceneObject& badge = Place(parent, "Badge", rect);
  AddImage(badge, "Images/UI/rounded_rect", kBadge, false);
  // A badge 36 high would ask for text of 21.6, which kSmallestText raises to 23.
  AddLabel(badge, "Ad", std::max(rect.h * 0.6f, kSmallestText), kInk, true);
}

// The corners of the shapes the buttons are drawn with, for their focus ring.
constexpr float kRoundedRectCorner = 24;
constexpr float kPanelCorner = 40;

void AddTextButton(SceneObject& parent, std::string name, RectF rect, std::string text, Color color, Color textColor,
                   std::function<void()> action) {
  SceneObject& object = Place(parent, std::move(name), rect);
  AddImage(object, "Images/UI/rounded_rect", color);
  AddButton(object, std::move(action)).cornerRadius = kRoundedRectCorner;
  AddLabel(Fill(object, "Text"), std::move(text), 34, textColor, true);
}
}  // namespace

Handle<SceneObject> BuildBanner(const HouseAd& ad, AdSize size, AdPosition position, std::function<void()> onClick,
                                std::vector<std::weak_ptr<const void>> owners) {
  const float w = kDesignWidth;
  // The banner spans the design width and keeps the proportions of the requested size: 320 x 50
  // gives 0.15625 of kDesignWidth, rounded down. A width of 0 gives height 0 instead of a division
  // by zero.
  const float h =
      size.width > 0 ? std::floor(kDesignWidth * static_cast<float>(size.height) / static_cast<float>(size.width)) : 0;
  const float y = position == AdPosition::Bottom ? kDesignHeight - h : 0;
  SceneObject& root = Root(kBannerName, {0, y, w, h}, OverlayOrder::kBanner, std::move(owners));
  // Docked to the bottom edge (or the top) of whatever screen it is on, now and after a resize.
  OnScreenChange(
      root,
      [&root, h, position](const ScreenFrame& frame) {
        // BannerSlot gives the place at the bottom edge; elsewhere only y changes, to the top of
        // the safe area.
        RectF slot = BannerSlot(frame, h);
        if (position != AdPosition::Bottom) slot.y = frame.safe.y;
        SetRect(root, slot);
      },
      true);
  AddImage(root, "", kInk);
  AddButton(root, std::move(onClick));
  // The layout scales with the height. At h = 100, pad is 8 and the 9:16 thumbnail 47.25 x 84; the
  // text starts at 63.25 and stops 78 short of the right edge, and the badge begins 64 short of
  // it, a gap of 14.
  const float pad = h * 0.08f;
  AddThumbnail(Place(root, "Thumbnail", {pad, pad, (h - 2 * pad) * 9 / 16, h - 2 * pad}), ad);
  const float textX = pad * 2 + (h - 2 * pad) * 9 / 16;
  const float textW = w - textX - h * 0.78f;
  AddLabel(Place(root, "Title", {textX, pad, textW, h * 0.46f}), ad.title, h * 0.27f, Color::White(), true,
           TextAlign::Left);
  AddLabel(Place(root, "Line", {textX, h * 0.52f, textW, h * 0.4f}), ad.line, std::max(h * 0.19f, kSmallestText),
           Color::Gray(0.8f), false, TextAlign::Left);
  AddBadge(root, {w - h * 0.64f, pad, h * 0.56f, h * 0.34f});
  return Handle<SceneObject>(&root);
}

FullScreenView BuildFullScreen(const HouseAd& ad, bool rewarded, std::function<void()> onClick,
                               std::function<void()> onClose, std::function<void()> onBack,
                               std::vector<std::weak_ptr<const void>> owners) {
  SceneObject& root = Root(rewarded ? kRewardedName : kInterstitialName, {0, 0, kDesignWidth, kDesignHeight},
                           OverlayOrder::kFullScreen, std::move(owners));
  AddShade(root, Color{0.02f, 0.03f, 0.06f, 0.92f});
  root.AddComponent<BackKeyHandler>().onBack = std::move(onBack);

  const RectF cardRect{60, 170, 600, 940};
  SceneObject& card = Place(root, "Card", cardRect);
  AddImage(card, "Images/UI/panel", kPaper);
  AddButton(card, std::move(onClick)).cornerRadius = kPanelCorner;
  AddBadge(card, {24, 24, 64, 36});
  // Two lines: "New chapter: ..." titles wrap at this size.
  AddLabel(Place(card, "Title", {30, 70, 540, 115}), ad.title, 40, kInk, true);
  AddThumbnail(Place(card, "Thumbnail", {165, 190, 270, 480}), ad);
  AddLabel(Place(card, "Line", {30, 690, 540, 100}), ad.line, 28, kInk);

  FullScreenView view;
  view.root = &root;
  // Left unset for an interstitial, where the countdown update then does nothing. The text starts
  // empty and is filled in by Show.
  if (rewarded) view.countdown = &AddLabel(Place(card, "Countdown", {30, 810, 540, 90}), "", 30, kInk, true);

  SceneObject& close = Place(card, "Close", {cardRect.w - 96, 16, 80, 80});
  AddImage(close, "Images/UI/circle", Color{0.15f, 0.15f, 0.2f, 0.9f});
  // Half the side of the 80 x 80 button, so the focus ring is a circle.
  AddButton(close, std::move(onClose)).cornerRadius = 40;
  SceneObject& icon = Place(close, "Icon", {20, 20, 40, 40});
  Image& iconImage = AddImage(icon, "Images/UI/icon_close", Color::White(), false);
  // Without the picture, alpha 0 hides the image, which would otherwise be tinted white, and a
  // letter takes its place.
  if (!iconImage.sprite) {
    iconImage.color.a = 0;
    AddLabel(icon, "X", 34, Color::White(), true);
  }
  return view;
}

Handle<SceneObject> BuildConsentPrompt(std::function<void()> onAccept, std::function<void()> onDecline,
                                       std::vector<std::weak_ptr<const void>> owners) {
  SceneObject& root =
      Root(kConsentName, {0, 0, kDesignWidth, kDesignHeight}, OverlayOrder::kFullScreen, std::move(owners));
  AddShade(root, Color{0.02f, 0.03f, 0.06f, 0.85f});
  // An answer is needed before the game can go on.
  root.AddComponent<BackKeyHandler>();
  SceneObject& panel = Place(root, "Panel", {60, 380, 600, 520});
  AddImage(panel, "Images/UI/panel", kPaper);
  AddLabel(Place(panel, "Title", {30, 30, 540, 70}), "Your privacy", 40, kInk, true);
  AddLabel(Place(panel, "Text", {30, 110, 540, 240}),
           "We show ads to keep this game free. May we and our partners use data from this device to choose "
           "the ads you see?",
           28, kInk);
  // Both buttons have the same size and sit evenly in the 600 wide panel: 40 + 250 ends at 290,
  // and 310 + 250 ends at 560, leaving 40 on the right as on the left. Closing the prompt is up to
  // the functions passed in.
  AddTextButton(panel, "Accept", {40, 390, 250, 96}, "Accept", Color{0.13f, 0.48f, 0.3f, 1}, Color::White(),
                std::move(onAccept));
  AddTextButton(panel, "Decline", {310, 390, 250, 96}, "Decline", Color::Gray(0.78f), kInk, std::move(onDecline));
  return Handle<SceneObject>(&root);
}

}  // namespace engine::adviews
