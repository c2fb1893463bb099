/*
 * Builds the addresses of the shipped pages and registers them, with the store page if there is
 * one, as addresses the application may open. Registration uses the same functions that callers
 * use, so both sides see identical text.
 */
#include "services/GameLinks.h"

#include <cstdio>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace GameLinks {

namespace {
bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
}  // namespace

bool HasStorePage() { return std::string_view(kStorePage).size() > 0; }

std::string FileAddress(const std::filesystem::path& absolute) {
  std::string out = "file://";
  // The bytes are read as unsigned so that one above 127 prints as two hexadecimal digits; a space
  // becomes %20.
  for (unsigned char c : absolute.generic_string()) {
    if (Unreserved(c) || c == '/') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two digits and the terminating NUL.
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    }
  }
  return out;
}

std::string PageAddress(const char* page) {
#if VEYRIN_PAGES_BESIDE_INDEX
  // The page copies them beside index.html; the browser resolves the name against it.
  return std::filesystem::path(page).filename().string();
#else
  std::error_code error;
  std::filesystem::path root = std::filesystem::absolute(engine::Resources().root(), error);
  // Without an absolute path the address is built from the root as configured.
  if (error) root = engine::Resources().root();
  return FileAddress((root / page).lexically_normal());
#endif
}

std::string PrivacyPolicy() { return PageAddress(kPrivacyPage); }
std::string TermsOfService() { return PageAddress(kTermsPage); }

void AllowOwnAddresses(engine::Application& application) {
  application.AllowAddress(PrivacyPolicy());
  application.AllowAddress(TermsOfService());
  if (HasStorePage()) application.AllowAddress(kStorePage);
}

}  // namespace GameLinks
