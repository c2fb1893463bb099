#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ScreenView.h"
#include "engine/core/Types.h"

namespace engine {

class Platform;

// Facts about the running application and the few things it may ask of the host.
class Application {
 public:
  Application(std::string version, std::string productName, std::string culture);

  const std::string& version() const { return version_; }
  const std::string& productName() const { return productName_; }
  // Language and region as "ll-RR" (e.g. "en-US", "ko-KR"); "" when unknown.
  const std::string& culture() const { return culture_; }
  void SetCulture(std::string culture) { culture_ = std::move(culture); }

  // Reads the culture from the process locale (LC_ALL, LC_MESSAGES, LANG): "ko_KR.UTF-8" -> "ko-KR".
  static std::string CultureFromEnvironment();
  static std::string CultureFromLocaleName(const std::string& locale);
  // A culture as given by the player ("ko_KR", "KO-kr", "sr_latn_rs") in the engine's form
  // ("ko-KR", "sr-Latn-RS"): subtags joined by '-', the language lower case, a two-letter region
  // upper case, a four-letter script title case; a codeset or modifier is dropped. A language
  // alone stays alone: "ko" names no region.
  static std::string CanonicalCulture(std::string_view name);

  void SetPlatform(Platform* platform) { platform_ = platform; }
  // Opens http and https addresses in the browser, and the addresses allowed below exactly as
  // given; anything else is refused.
  bool OpenURL(const std::string& url);
  // Lets OpenURL open `url` itself, matched byte for byte: the game's own pages (file://
  // addresses of its asset files, or pages beside the browser's page) and its software
  // centre page. Nothing else of that scheme or folder is opened.
  void AllowAddress(std::string url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // The screen (or window) in device pixels; the design size when there is no platform.
  Vec2 screenSize() const;
  // The part of design space the screen shows (see VisibleDesignRect): the design itself on a
  // screen of the design's ratio, more around it on any other.
  RectF visibleRect() const;
  // The visible rectangle and, inside it, the part clear of the screen's insets.
  ScreenFrame screenFrame() const;

  // Asks the main loop to end after this frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // The lifecycle of a phone app in the background: while suspended, no scene steps, game
  // time stands still and game input is not delivered. Suspended while the window is hidden
  // (minimised), and while a full-screen view of an outside service holds the game.
  bool suspended() const { return !visible_ || held(); }
  bool visible() const { return visible_; }
  bool focused() const { return focused_; }
  // Set by the engine from the platform's window events.
  void SetVisible(bool visible) { visible_ = visible; }
  void SetFocused(bool focused) { focused_ = focused; }

  // While the returned token lives, the game is held (suspended) but the window still runs:
  // overlays step, draw and take input. Tokens may outlive the application.
  using Hold = std::shared_ptr<const void>;
  [[nodiscard]] Hold HoldGame();
  bool held() const;

 private:
  std::string version_;
  std::string productName_;
  std::string culture_;
  Platform* platform_ = nullptr;
  std::vector<std::string> openedUrls_;
  std::vector<std::string> allowedAddresses_;
  bool quitRequested_ = false;
  bool visible_ = true;
  bool focused_ = true;
  mutable std::vector<std::weak_ptr<const void>> holds_;
};

}  // namespace engine
