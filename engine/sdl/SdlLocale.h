#pragma once

#include <string>
#include <string_view>

namespace engine {

// One of SDL's preferred locales ("ko" and "KR", or "ko" and no country) as the engine's culture
// ("ko-KR"); "" when the language is no language code (SDL reports "C" for the C locale). A
// language alone takes its region where the game tells cultures apart by region: Korean.
std::string CultureFromSdlLocale(std::string_view language, std::string_view country);

// The first of the player's preferred locales (SDL reads LANGUAGE, then LC_ALL, LC_MESSAGES and
// LANG) that names a culture; "" when none does. Needs no SDL subsystem.
std::string PreferredCulture();

}  // namespace engine
