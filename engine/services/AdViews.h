#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/HouseAds.h"

// Screens of the local ad network. Each is an overlay root among the survivors of scene
// changes, so it draws over the game and its graphics take the taps meant for what lies under
// it; the full-screen ones stack above the banner.
namespace engine::adviews {

// Removes its object in the first frame after any owner has gone, so a view never outlives the
// advertisement or the network behind it (their destructors cannot reach the scenes). A
// full-screen view holds the game for as long as it is there, as a phone puts the game in the
// background under such a view.
class AdViewGuard : public Component {
 public:
  std::vector<std::weak_ptr<const void>> owners;
  Application::Hold hold;

 protected:
  void OnFrame() override;
  void OnDestroy() override { hold.reset(); }
};

// Names of the roots and of the parts a player (or a script) taps.
inline constexpr const char* kBannerName = "AdBanner";
inline constexpr const char* kInterstitialName = "AdInterstitial";
inline constexpr const char* kRewardedName = "AdRewarded";
inline constexpr const char* kConsentName = "AdConsent";

// The banner across the design width, keeping the aspect of `size`.
Handle<SceneObject> BuildBanner(const HouseAd& ad, AdSize size, AdPosition position, std::function<void()> onClick,
                                std::vector<std::weak_ptr<const void>> owners);

struct FullScreenView {
  Handle<SceneObject> root;
  Handle<Label> countdown;  // rewarded only
};
// "<root>/Card" is the advertisement, "<root>/Card/Close" its close button. The view takes the
// back key and hands it to `onBack`.
FullScreenView BuildFullScreen(const HouseAd& ad, bool rewarded, std::function<void()> onClick,
                               std::function<void()> onClose, std::function<void()> onBack,
                               std::vector<std::weak_ptr<const void>> owners);

// "AdConsent/Panel/Accept" and "AdConsent/Panel/Decline". The back key does nothing while it
// waits for an answer.
Handle<SceneObject> BuildConsentPrompt(std::function<void()> onAccept, std::function<void()> onDecline,
                                       std::vector<std::weak_ptr<const void>> owners);

}  // namespace engine::adviews
