/*
 * Converts the window's geometry to and from a small JSON file in the data folder. Loading checks
 * that the file is there, reads it under a size limit and hands the text to the parser, which
 * takes the whole geometry or refuses it with a fault; there is no partial result. Saving turns
 * the geometry into one line of JSON and replaces the file atomically. The writer must put out
 * only what the parser accepts, or the next load drops the window's place.
 */
#include "WindowState.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/SafeFile.h"

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxFileBytes = 4096;
constexpr double kMinKeptScale = engine::kMinWindowScale;
constexpr double kMaxKeptScale = engine::kMaxWindowScale;

// What kind of value `v` is, for a fault: the value itself is never repeated.
std::string KindOf(const nlohmann::json& v) {
  if (v.is_string()) return "a string";
  if (v.is_boolean()) return "a boolean";
  if (v.is_null()) return "null";
  // Tested before is_number, which is true for floats too. 1.5 is "a fraction"; 800.0 has no
  // fractional part but is still stored as a float, as is an integer literal too large for 64
  // bits.
  if (v.is_number_float()) {
    const double d = v.get<double>();
    return std::trunc(d) != d ? "a fraction" : "a number written as a fraction or past the whole numbers";
  }
  if (v.is_number()) return "a whole number";
  if (v.is_array()) return "a list";
  return "an object";
}

// The whole number at `key` within [low, high]; nothing, with `fault` set, otherwise.
std::optional<int> WholeNumber(const nlohmann::json& doc, const char* key, int low, int high, std::string* fault) {
  // at() throws on a missing key, so callers check contains first.
  const nlohmann::json& v = doc.at(key);
  if (!v.is_number_integer()) {
    *fault = std::string("\"") + key + "\" should be a whole number, got " + KindOf(v);
    return std::nullopt;
  }
  // Past the range of a long long, an unsigned number is past every bound anyway.
  const long long n = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(high)
                          ? static_cast<long long>(high) + 1
                          : v.get<long long>();
  // With `high` at 16384, 18446744073709551615 has become 16385 by here and is refused, instead of
  // wrapping to -1.
  if (n < low || n > high) {
    *fault = std::string("\"") + key + "\" should be a whole number from " + std::to_string(low) + " to " +
             std::to_string(high);
    return std::nullopt;
  }
  return static_cast<int>(n);
}
}  // namespace

std::optional<engine::WindowGeometry> ParseWindowState(std::string_view text, std::string* fault) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw.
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
      *fault = "\"fullscreen\" should be true or false, got " + KindOf(doc["fullscreen"]);
      return std::nullopt;
    }
    g.fullscreen = doc["fullscreen"].get<bool>();
  }
  if (doc.contains("scale")) {
    const nlohmann::json& v = doc["scale"];
    const double scale = v.is_number() ? v.get<double>() : 0.0;
    // A value that is not a number became 0.0 above, which lies below the range, so this one test
    // refuses both cases.
    if (!(scale >= kMinKeptScale && scale <= kMaxKeptScale)) {
      *fault = v.is_number() ? "\"scale\" should be a number from 0.5 to 4"
                             : "\"scale\" should be a number, got " + KindOf(v);
      return std::nullopt;
    }
    g.scale = static_cast<float>(scale);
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
  // A scale of zero is left out, since the parser would refuse the whole file for it; a file
  // without the key leaves the struct's default in place.
  if (g.scale > 0) doc["scale"] = g.scale;
  return doc.dump() + "\n";
}

std::optional<engine::WindowGeometry> LoadWindowState(const fs::path& dataDir, std::string* error) {
  error->clear();
  const fs::path file = dataDir / kWindowStateFile;
  struct stat info {};
  // lstat looks at the name itself, so a dangling link counts as present and goes on to the read,
  // which refuses links. Errors other than ENOENT go on to it too.
  if (::lstat(file.c_str(), &info) != 0 && errno == ENOENT) return std::nullopt;
  // Never waits on a pipe planted in its place, and never reads through a link.
  std::string text;
  if (auto fault = engine::ReadRegularFile(file, text, {.maxBytes = kMaxFileBytes, .followLinks = false})) {
    *error = "the saved window geometry " + file.string() + " is not used: " + *fault;
    return std::nullopt;
  }
  std::string fault;
  auto geometry = ParseWindowState(text, &fault);
  if (!geometry) *error = "the saved window geometry " + file.string() + " is not used: " + fault;
  return geometry;
}

bool SaveWindowState(const fs::path& dataDir, const engine::WindowGeometry& geometry, std::string* error) {
  // The result holds a value only on failure; on success `error` is left untouched.
  auto failure = engine::WriteFileAtomicallyNoFollow(dataDir / kWindowStateFile, WindowStateJson(geometry));
  if (!failure) return true;
  *error = failure->message;
  return false;
}
