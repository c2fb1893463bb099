// Config/services.json, the game's service accounts:
//
//   {
//     "ads": {
//       "appId":                "<id>",  the application at the ad-mediation service
//       "bannerAdUnitId":       "<id>",  the ad unit of the main screen's banner
//       "interstitialAdUnitId": "<id>",  the ad unit shown between stages
//       "rewardedAdUnitId":     "<id>"   the ad unit that pays for items and saved illustrations
//     }
//   }
//
// Every <id> is 24 lower-case hexadecimal characters. All four are required; other members
// are ignored. Without a valid file the game runs without advertisements.
#include "services/ServicesConfig.h"

#include <algorithm>
#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

bool IsAccountId(std::string_view id) {
  return id.size() == 24 &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<ServicesConfig> ParseServicesConfig(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<ServicesConfig> {
    if (error) *error = std::string(kServicesConfigFile) + ": " + why;
    return std::nullopt;
  };
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_object()) return fail("expected a JSON object");
  if (!doc.contains("ads")) return fail("the member \"ads\" is missing");
  const nlohmann::json& ads = doc["ads"];
  if (!ads.is_object()) return fail("\"ads\" must be an object");
  ServicesConfig config;
  const std::array<std::pair<const char*, std::string*>, 4> ids{{{"appId", &config.adxAppId},
                                                                 {"bannerAdUnitId", &config.bannerAdUnitId},
                                                                 {"interstitialAdUnitId", &config.interstitialAdUnitId},
                                                                 {"rewardedAdUnitId", &config.rewardedAdUnitId}}};
  for (auto [key, target] : ids) {
    const std::string name = std::string("ads.") + key;
    if (!ads.contains(key)) return fail(name + " is missing");
    if (!ads[key].is_string()) return fail(name + " must be a text");
    std::string id = ads[key].get<std::string>();
    if (!IsAccountId(id))
      return fail(name + " must be 24 lower-case hexadecimal characters (got " + std::to_string(id.size()) +
                  " characters" + (id.size() == 24 ? ", not all of them 0-9 or a-f)" : ")"));
    *target = std::move(id);
  }
  return config;
}

std::optional<ServicesConfig> LoadServicesConfig(std::string* error) {
  auto& store = engine::Resources();
  std::optional<std::string> text = store.LoadText(kServicesConfigPath);
  if (!text) {
    if (error) *error = std::string(kServicesConfigFile) + ": cannot be read (" + store.lastError() + ")";
    return std::nullopt;
  }
  return ParseServicesConfig(*text, error);
}
