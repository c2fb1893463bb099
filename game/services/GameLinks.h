#pragma once

#include <filesystem>
#include <string>

namespace engine {
class Application;
}

// What the game opens outside itself. The privacy policy and the terms are pages it ships
// (assets/Docs): on the desktop their file:// addresses in the asset folder, in the browser
// the copies beside index.html. The store page is a build setting (VEYRIN_STORE_PAGE, game/CMakeLists.txt),
// empty where there is none (the browser), and then nothing offers it.
namespace GameLinks {
inline constexpr const char* kStorePage = VEYRIN_STORE_URL;
inline constexpr const char* kPrivacyPage = "Docs/privacy.html";
inline constexpr const char* kTermsPage = "Docs/terms.html";

bool HasStorePage();
// The address of a shipped page (kPrivacyPage, kTermsPage) in the running build.
std::string PageAddress(const char* page);
std::string PrivacyPolicy();
std::string TermsOfService();
// The file:// address of an absolute path, each byte outside the unreserved set and '/'
// percent-encoded.
std::string FileAddress(const std::filesystem::path& absolute);
// Lets the application open exactly these addresses (Application::AllowAddress).
void AllowOwnAddresses(engine::Application& application);
}  // namespace GameLinks
