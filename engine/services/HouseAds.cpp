/*
 * Turns a JSON text resource into a list of house advertisements. Parsing is all or nothing: the
 * first bad entry discards the whole list. LoadHouseAds fetches the text, passes it to
 * ParseHouseAds and falls back to the plain card on failure, so the list it returns has at least
 * one advertisement.
 */
#include "engine/services/HouseAds.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

std::optional<std::vector<HouseAd>> ParseHouseAds(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::vector<HouseAd>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // With exceptions turned off, bad text comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail("not valid JSON");
  // The order matters: `doc["ads"]` throws on a value such as a number, and on an object without
  // the key it would insert a null.
  if (!doc.is_object() || !doc.contains("ads") || !doc["ads"].is_array())
    return fail("expected an object with the array \"ads\"");
  std::vector<HouseAd> ads;
  for (std::size_t i = 0; i < doc["ads"].size(); ++i) {
    const auto& entry = doc["ads"][i];
    const std::string where = "ads[" + std::to_string(i) + "]";
    if (!entry.is_object()) return fail(where + " is not an object");
    HouseAd ad;
    for (auto [key, target, required] :
         {std::tuple{"title", &ad.title, true}, std::tuple{"line", &ad.line, false},
          std::tuple{"image", &ad.image, false}, std::tuple{"topic", &ad.topic, false}}) {
      // Only an absent key counts as left out. A null is present and not a text, so {"title": "A",
      // "line": null} as the first entry fails with "ads[0].line is not a text".
      if (!entry.contains(key)) {
        if (required) return fail(where + " has no \"" + key + "\"");
        continue;
      }
      if (!entry[key].is_string()) return fail(where + "." + key + " is not a text");
      *target = entry[key].get<std::string>();
    }
    if (ad.title.empty()) return fail(where + ".title is empty");
    ads.push_back(std::move(ad));
  }
  if (ads.empty()) return fail("\"ads\" is empty");
  return ads;
}

std::vector<HouseAd> LoadHouseAds(const std::string& path) {
  auto& store = Resources();
  std::string error;
  std::optional<std::vector<HouseAd>> ads;
  if (auto text = store.LoadText(path)) {
    ads = ParseHouseAds(*text, &error);
    if (!ads) error = path + ".json: " + error;
  } else {
    error = store.lastError().empty() ? path + ".json is missing" : store.lastError();
  }
  if (ads) return *ads;
  LogWarning("ads: no house advertisements (" + error + "); showing a plain card");
  return {PlainHouseAd()};
}

HouseAd PlainHouseAd() { return {Engine::Current().application().productName(), "Thanks for playing!", "", ""}; }

}  // namespace engine
