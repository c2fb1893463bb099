#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One house advertisement: a promotional card for the game's own content.
struct HouseAd {
  std::string title;
  std::string line;
  std::string image;  // sprite path; empty or missing: a plain colour
  std::string topic;  // what it advertises (e.g. "chapter-2"), so it can be left out; may be empty
};

// The product's own plain card: what shows when no advertisement can.
HouseAd PlainHouseAd();

// Reads {"ads": [{"title": "...", "line": "...", "image": "...", "topic": "..."}, ...]};
// "title" is required, the others optional. On bad text: nothing, and `error` names the fault.
std::optional<std::vector<HouseAd>> ParseHouseAds(std::string_view text, std::string* error);

// The advertisements of the text resource `path`; a missing or bad resource is reported as a
// warning naming it, and one plain card for the product stands in.
std::vector<HouseAd> LoadHouseAds(const std::string& path);

}  // namespace engine
