/*
 * Holds what the game knows about its host: culture names, screen geometry, the addresses it may
 * open and the holds that suspend it. Culture text goes through one of two converters, a strict
 * one for locale names and a lenient one for names given by the player. OpenURL passes an address
 * that is on the allowed list or that UrlFault accepts, records it and then hands it to the
 * platform. The platform pointer may be null, in which case the design size, empty insets and a
 * recorded address stand in for it.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/ScreenView.h"

namespace engine {

namespace {

// Plain ASCII ranges, so the answer does not depend on the process locale and bytes above 0x7F
// simply fail the test.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// True for an empty string, so callers that need content must check the length themselves.
bool AllOf(std::string_view s, bool (*pred)(char)) {
  for (char c : s) {
    if (!pred(c)) return false;
  }
  return true;
}

// Folds only `s`, so the prefix has to be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(s[i]) != prefix[i]) return false;
  }
  return true;
}

// Characters RFC 3986 allows in a URI; anything else (spaces, controls, quotes, non-ASCII) must be
// percent-encoded by the caller.
bool IsUriChar(char c) {
  if (IsAlpha(c) || IsDigit(c)) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '%': return true;
    default: return false;
  }
}

// Why `url` may not be opened, or nothing when it may.
std::optional<std::string> UrlFault(std::string_view url) {
  size_t schemeEnd;
  if (StartsWithNoCase(url, "https://")) {
    schemeEnd = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    schemeEnd = 7;
  } else {
    return "only absolute http:// and https:// addresses are opened";
  }
  for (size_t i = 0; i < url.size(); ++i) {
    char c = url[i];
    if (!IsUriChar(c)) return "it contains a character not allowed in an address (spaces and controls included)";
    // An escape needs two characters after the '%': in an address ending in "%4", i + 2 equals the
    // size and it is refused before url[i + 2] is read.
    if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2]))) {
      return "it contains a malformed percent escape";
    }
  }
  std::string_view authority = url.substr(schemeEnd);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  // Brackets are handled before looking for a colon, because an IPv6 host contains colons itself:
  // "[::1]:80" gives host "::1" and port ":80".
  if (!host.empty() && host.front() == '[') {
    size_t close = host.find(']');
    if (close == std::string_view::npos) return "its IPv6 host has no closing bracket";
    port = host.substr(close + 1);
    host = host.substr(1, close - 1);
    if (!port.empty() && port.front() != ':') return "its host is followed by something other than a port";
  } else if (size_t colon = host.find(':'); colon != std::string_view::npos) {
    port = host.substr(colon);
    host = host.substr(0, colon);
  }
  if (host.empty()) return "it has no host";
  if (!port.empty()) {
    // The port still carries its colon here. A colon with nothing after it passes, since AllOf
    // accepts the empty rest.
    port.remove_prefix(1);
    if (!AllOf(port, IsDigit)) return "its port is not a number";
  }
  return std::nullopt;
}

// The address as it may be shown in a log line: control bytes escaped, length bounded.
std::string Printable(std::string_view url) {
  constexpr size_t kMaxShown = 200;
  std::string out;
  // The limit counts bytes of the address, not of the output, where an escaped byte takes four
  // characters.
  for (size_t i = 0; i < url.size() && i < kMaxShown; ++i) {
    // Unsigned, so that bytes above 0x7F do not turn negative and count as controls; they are
    // copied as they are.
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (url.size() > kMaxShown) out += "...";
  return out;
}

}  // namespace

Application::Application(std::string version, std::string productName, std::string culture)
    : version_(std::move(version)), productName_(std::move(productName)), culture_(std::move(culture)) {}

std::string Application::CultureFromLocaleName(const std::string& locale) {
  // language[_territory][.codeset][@modifier]
  std::string_view name = locale;
  name = name.substr(0, name.find_first_of(".@"));
  std::string_view language = name.substr(0, name.find_first_of("_-"));
  std::string_view region = language.size() < name.size() ? name.substr(language.size() + 1) : std::string_view{};
  // Turns away names such as "C" and "POSIX", whose length cannot be a language code.
  if (language.size() < 2 || language.size() > 3 || !AllOf(language, IsAlpha)) return "";
  std::string culture;
  for (char c : language) culture += Lower(c);
  // A region is two letters or three digits; any other is dropped and the language kept, so
  // "es_419" gives "es-419" but "sr_Latn_RS" gives just "sr".
  bool regionOk = (region.size() == 2 && AllOf(region, IsAlpha)) || (region.size() == 3 && AllOf(region, IsDigit));
  if (regionOk) {
    culture += '-';
    for (char c : region) culture += Upper(c);
  }
  return culture;
}

std::string Application::CanonicalCulture(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  std::string culture;
  bool first = true;
  while (true) {
    std::size_t end = name.find_first_of("_-");
    std::string_view tag = name.substr(0, end);
    if (!first) culture += '-';
    for (std::size_t i = 0; i < tag.size(); ++i) {
      // The first subtag stays lower case whatever its length: "sr_latn_rs" becomes "sr", then
      // "Latn" by the four-letter rule and "RS" by the two-letter one. Nothing is validated here.
      const bool upper = !first && (tag.size() == 2 || (tag.size() == 4 && i == 0));
      culture += upper ? Upper(tag[i]) : Lower(tag[i]);
    }
    first = false;
    if (end == std::string_view::npos) break;
    name.remove_prefix(end + 1);
  }
  return culture;
}

std::string Application::CultureFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first variable that is set and not empty decides, even when its value yields no culture:
    // LC_ALL=C gives "" without LANG being looked at.
    if (value && *value) return CultureFromLocaleName(value);
  }
  return "";
}

Vec2 Application::screenSize() const { return platform_ ? platform_->screenSize() : Vec2{kDesignWidth, kDesignHeight}; }

RectF Application::visibleRect() const {
  RectI view = VisibleDesignRect(screenSize());
  return {static_cast<float>(view.x), static_cast<float>(view.y), static_cast<float>(view.w),
          static_cast<float>(view.h)};
}

ScreenFrame Application::screenFrame() const {
  return ScreenFrameFor(screenSize(), platform_ ? platform_->safeAreaInsets() : Insets{});
}

void Application::AllowAddress(std::string url) {
  if (std::find(allowedAddresses_.begin(), allowedAddresses_.end(), url) == allowedAddresses_.end())
    allowedAddresses_.push_back(std::move(url));
}

bool Application::OpenURL(const std::string& url) {
  const bool allowed = std::find(allowedAddresses_.begin(), allowedAddresses_.end(), url) != allowedAddresses_.end();
  if (std::optional<std::string> fault = allowed ? std::nullopt : UrlFault(url)) {
    LogWarning("refused to open address \"" + Printable(url) + "\": " + *fault);
    return false;
  }
  // Recorded before the platform is asked, so the list also holds addresses the system then failed
  // to open.
  openedUrls_.push_back(url);
  if (!platform_) return true;
  if (!platform_->OpenUrl(url)) {
    LogWarning("the system could not open address \"" + url + "\"");
    return false;
  }
  return true;
}

Application::Hold Application::HoldGame() {
  auto token = std::make_shared<int>(0);
  // Only a weak reference is kept, so the hold ends when the caller's last copy of the token goes.
  holds_.push_back(token);
  return token;
}

bool Application::held() const {
  // Released holds are cleared out when somebody asks, which is why the list is mutable. A token
  // needs no way back to this object.
  std::erase_if(holds_, [](const std::weak_ptr<const void>& h) { return h.expired(); });
  return !holds_.empty();
}

}  // namespace engine
