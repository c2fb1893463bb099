#pragma once

#include <optional>
#include <string>
#include <string_view>

// The game's account ids at the ad-mediation service, from the resource "Config/services".
struct ServicesConfig {
  std::string adxAppId;
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
};

inline constexpr const char* kServicesConfigPath = "Config/services";
inline constexpr const char* kServicesConfigFile = "Config/services.json";

// On bad text: nothing, and `error` names the file and the fault (never an id's value).
std::optional<ServicesConfig> ParseServicesConfig(std::string_view text, std::string* error);
// Reads kServicesConfigPath through the resource store.
std::optional<ServicesConfig> LoadServicesConfig(std::string* error);

// 24 lower-case hexadecimal characters.
bool IsAccountId(std::string_view id);
