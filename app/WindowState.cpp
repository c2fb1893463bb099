#include "WindowState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/SafeFile.h"

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxFileBytes = 4096;

// The whole number at `key` within [low, high]; nothing, with `fault` set, otherwise.
std::optional<int> WholeNumber(const nlohmann::json& doc, const char* key, int low, int high, std::string* fault) {
  const nlohmann::json& v = doc.at(key);
  if (!v.is_number_integer()) {
    *fault = std::string("\"") + key + "\" should be a whole number, got " + v.dump();
    return std::nullopt;
  }
  // Past the range of a long long, an unsigned number is past every bound anyway.
  const long long n = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(high)
                          ? static_cast<long long>(high) + 1
                          : v.get<long long>();
  if (n < low || n > high) {
    *fault = std::string("\"") + key + "\" should be from " + std::to_string(low) + " to " + std::to_string(high) +
             ", got " + v.dump();
    return std::nullopt;
  }
  return static_cast<int>(n);
}
}  // namespace

std::optional<engine::WindowGeometry> ParseWindowState(std::string_view text, std::string* fault) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    *fault = "expected a JSON object";
    return std::nullopt;
  }
  engine::WindowGeometry g;
  for (const char* key : {"width", "height"})
    if (!doc.contains(key)) {
      *fault = std::string("\"") + key + "\" is missing";
      return std::nullopt;
    }
  auto width = WholeNumber(doc, "width", 1, kMaxWindowSide, fault);
  if (!width) return std::nullopt;
  auto height = WholeNumber(doc, "height", 1, kMaxWindowSide, fault);
  if (!height) return std::nullopt;
  g.width = *width;
  g.height = *height;
  if (doc.contains("x") != doc.contains("y")) {
    *fault = doc.contains("x") ? "\"x\" comes without \"y\"" : "\"y\" comes without \"x\"";
    return std::nullopt;
  }
  if (doc.contains("x")) {
    auto x = WholeNumber(doc, "x", -kMaxWindowCoordinate, kMaxWindowCoordinate, fault);
    if (!x) return std::nullopt;
    auto y = WholeNumber(doc, "y", -kMaxWindowCoordinate, kMaxWindowCoordinate, fault);
    if (!y) return std::nullopt;
    g.x = *x;
    g.y = *y;
    g.hasPosition = true;
  }
  if (doc.contains("fullscreen")) {
    if (!doc["fullscreen"].is_boolean()) {
      *fault = "\"fullscreen\" should be true or false, got " + doc["fullscreen"].dump();
      return std::nullopt;
    }
    g.fullscreen = doc["fullscreen"].get<bool>();
  }
  return g;
}

std::string WindowStateJson(const engine::WindowGeometry& g) {
  nlohmann::ordered_json doc;
  if (g.hasPosition) {
    doc["x"] = g.x;
    doc["y"] = g.y;
  }
  doc["width"] = g.width;
  doc["height"] = g.height;
  doc["fullscreen"] = g.fullscreen;
  return doc.dump() + "\n";
}

std::optional<engine::WindowGeometry> LoadWindowState(const fs::path& dataDir, std::string* error) {
  error->clear();
  const fs::path file = dataDir / kWindowStateFile;
  // Non-blocking, so a pipe planted in its place cannot hang the start-up.
  engine::nofollow::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd) {
    if (errno == ENOENT) return std::nullopt;
    *error = "the saved window geometry " + file.string() +
             " is not used: " + (errno == ELOOP ? std::string("it is a link") : std::strerror(errno));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    *error = "the saved window geometry " + file.string() + " is not used: it is not a plain file";
    return std::nullopt;
  }
  std::string text(kMaxFileBytes + 1, '\0');
  std::size_t size = 0;
  for (;;) {
    const ssize_t n = ::read(fd.get(), text.data() + size, text.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = "the saved window geometry " + file.string() + " is not used: " + std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0 || (size += static_cast<std::size_t>(n)) == text.size()) break;
  }
  if (size > kMaxFileBytes) {
    *error = "the saved window geometry " + file.string() + " is not used: it is larger than " +
             std::to_string(kMaxFileBytes) + " bytes";
    return std::nullopt;
  }
  text.resize(size);
  std::string fault;
  auto geometry = ParseWindowState(text, &fault);
  if (!geometry) *error = "the saved window geometry " + file.string() + " is not used: " + fault;
  return geometry;
}

bool SaveWindowState(const fs::path& dataDir, const engine::WindowGeometry& geometry, std::string* error) {
  auto failure = engine::WriteFileAtomicallyNoFollow(dataDir / kWindowStateFile, WindowStateJson(geometry));
  if (!failure) return true;
  *error = failure->message;
  return false;
}
