#pragma once

// Addresses the game opens in the browser; set as build settings (see the top CMakeLists).
namespace GameLinks {
inline constexpr const char* kStorePage = VEYRIN_STORE_URL;
inline constexpr const char* kPrivacyPolicy = VEYRIN_PRIVACY_URL;
inline constexpr const char* kTermsOfService = VEYRIN_TERMS_URL;
}  // namespace GameLinks
