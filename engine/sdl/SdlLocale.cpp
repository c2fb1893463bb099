/*
 * Asks SDL for the player's locales in order of preference and returns the first that the engine
 * can name as a culture.
 */
#include "engine/sdl/SdlLocale.h"

#include <SDL.h>

#include <memory>

#include "engine/core/Application.h"

namespace engine {

std::string CultureFromSdlLocale(std::string_view language, std::string_view country) {
  std::string name(language);
  if (!country.empty()) name += "_" + std::string(country);
  return Application::CultureFromLocaleName(name);
}

std::string PreferredCulture() {
  // The list is a single allocation, freed by one SDL_free, and ends at an entry whose language is
  // null.
  std::unique_ptr<SDL_Locale, decltype(&SDL_free)> locales(SDL_GetPreferredLocales(), &SDL_free);
  if (!locales) return "";
  for (const SDL_Locale* l = locales.get(); l->language; ++l) {
    std::string culture = CultureFromSdlLocale(l->language, l->country ? l->country : "");
    if (!culture.empty()) return culture;
  }
  return "";
}

}  // namespace engine
