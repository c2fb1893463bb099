#pragma once

#include <string>
#include <string_view>

#include "engine/services/AdNetwork.h"

namespace engine {

// Consent states passed to the consent-completed callback.
namespace ConsentState {
inline constexpr const char* Granted = "granted";
inline constexpr const char* Denied = "denied";
inline constexpr const char* NotRequired = "not-required";
}  // namespace ConsentState

// The upper-case region of a culture name: "de-DE" -> "DE", "sr-Latn-RS" -> "RS", "es-419" -> "419";
// "" when the name has none ("ko", "").
std::string RegionOfCulture(std::string_view culture);

// Regions whose law asks for a consent prompt before personalised ads: the European Economic
// Area, the United Kingdom and Switzerland.
bool RegionAsksForConsent(std::string_view region);

// Whether a player of `culture` is shown the prompt, before any remembered answer counts.
bool ConsentPromptWanted(ConsentPromptMode mode, std::string_view culture);

}  // namespace engine
