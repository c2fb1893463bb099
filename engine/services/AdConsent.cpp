/*
 * Decides whether a player's culture name calls for a consent prompt. ConsentPromptWanted lets a
 * fixed mode answer at once; otherwise RegionOfCulture extracts the region and
 * RegionAsksForConsent looks it up in a fixed table. A culture without a region yields an empty
 * string, which is not in the table, so no prompt is wanted.
 */
#include "engine/services/AdConsent.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {
constexpr std::array<std::string_view, 32> kConsentRegions{
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV",
    "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH"};

bool AllOf(std::string_view s, int (*pred)(int)) {
  // The character functions are undefined for negative values, which a plain char may hold, hence
  // the cast.
  return std::all_of(s.begin(), s.end(), [pred](char c) { return pred(static_cast<unsigned char>(c)) != 0; });
}
}  // namespace

std::string RegionOfCulture(std::string_view culture) {
  // Subtags after the language: a script has four letters, a region two letters or three digits.
  std::size_t start = culture.find_first_of("-_");
  // For "sr-Latn-RS" the tag "Latn" fits neither form, so the search moves to the next separator
  // and finds "RS".
  while (start != std::string_view::npos) {
    std::size_t end = culture.find_first_of("-_", start + 1);
    std::string_view tag = culture.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
    if ((tag.size() == 2 && AllOf(tag, std::isalpha)) || (tag.size() == 3 && AllOf(tag, std::isdigit))) {
      std::string region(tag);
      for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return region;
    }
    start = end;
  }
  return {};
}

bool RegionAsksForConsent(std::string_view region) {
  // The match is case-sensitive, which is why RegionOfCulture returns upper case.
  return std::find(kConsentRegions.begin(), kConsentRegions.end(), region) != kConsentRegions.end();
}

bool ConsentPromptWanted(ConsentPromptMode mode, std::string_view culture) {
  switch (mode) {
    case ConsentPromptMode::Always: return true;
    case ConsentPromptMode::Never: return false;
    case ConsentPromptMode::ByRegion: break;
  }
  return RegionAsksForConsent(RegionOfCulture(culture));
}

}  // namespace engine
