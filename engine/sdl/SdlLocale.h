#pragma once

#include <string>
#include <string_view>

namespace engine {

// One of SDL's preferred locales ("ko" and "KR") as the engine's culture ("ko-KR"); "" when the
// language is no language code (SDL reports "C" for the C locale). A language without a country
// stays without a region: "ko" alone does not say Korea.
std::string CultureFromSdlLocale(std::string_view language, std::string_view country);

// The first of the player's preferred locales (SDL reads LANGUAGE, then LC_ALL, LC_MESSAGES and
// LANG) that names a culture; "" when none does. Needs no SDL subsystem.
std::string PreferredCulture();

}  // namespace engine
