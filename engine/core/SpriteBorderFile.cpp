/*
 * Turns the text of a border file into four checked whole numbers, or throws with a message naming
 * the fault. ParseSpriteBorder parses the JSON, has Side check each edge by itself, then has
 * CheckAxis weigh opposite edges against the sprite's size. That order matters, because CheckAxis
 * adds its two sides relying on the limits Side has enforced.
 */
#include "engine/core/SpriteBorderFile.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
int Side(const nlohmann::json& doc, const char* name) {
  auto it = doc.find(name);
  if (it == doc.end()) throw std::runtime_error(std::string("\"") + name + "\" is missing");
  const nlohmann::json& value = *it;
  const std::string where = std::string("\"") + name + "\" is " + value.dump();
  if (!value.is_number()) throw std::runtime_error(where + ", not a number");
  const double v = value.get<double>();
  // A side written as 25.0 passes as 25, while 25.5 is refused.
  if (!std::isfinite(v) || std::trunc(v) != v) throw std::runtime_error(where + ", not a whole number");
  if (v < 0) throw std::runtime_error(where + ", below 0");
  // This cap keeps the cast below defined and the sum of two sides within int.
  if (v > 1 << 20) throw std::runtime_error(where + ", far larger than any sprite");
  return static_cast<int>(v);
}

void CheckAxis(const char* lead, int a, const char* trail, int b, const char* across, int size) {
  // Sides of 25 and 25 fit 51 px, leaving one to stretch, but not 50 px.
  if (a + b < size) return;
  throw std::runtime_error(std::string("\"") + lead + "\" " + std::to_string(a) + " and \"" + trail + "\" " +
                           std::to_string(b) + " leave nothing of the sprite's " + std::to_string(size) + " px " +
                           across + " to stretch: together they must be less than " + std::to_string(size));
}
}  // namespace

SpriteBorder ParseSpriteBorder(std::string_view text, int width, int height) {
  nlohmann::json doc;
  try {
    // One level is all a border file has; deeper nesting is refused before it is built.
    doc = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      if (depth > 2) throw std::runtime_error("nested deeper than a border file ever is");
      return true;
    });
  } catch (const nlohmann::json::exception& e) {
    // The depth refusal is a plain std::runtime_error, so it bypasses this handler and keeps its
    // own message.
    throw std::runtime_error(std::string("not JSON: ") + e.what());
  }
  if (!doc.is_object())
    throw std::runtime_error("expected an object {\"left\", \"top\", \"right\", \"bottom\"}, got " +
                             std::string(doc.type_name()));
  SpriteBorder border{Side(doc, "left"), Side(doc, "top"), Side(doc, "right"), Side(doc, "bottom")};
  CheckAxis("left", border.left, "right", border.right, "width", width);
  CheckAxis("top", border.top, "bottom", border.bottom, "height", height);
  return border;
}

}  // namespace engine
