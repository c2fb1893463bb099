#pragma once

#include <functional>
#include <string>
#include <vector>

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

  void SetPlatform(Platform* platform) { platform_ = platform; }
  // Opens http and https addresses in the browser; anything else is refused.
  bool OpenURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // Asks the main loop to end after this frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  std::string version_;
  std::string productName_;
  std::string culture_;
  Platform* platform_ = nullptr;
  std::vector<std::string> openedUrls_;
  bool quitRequested_ = false;
};

}  // namespace engine
