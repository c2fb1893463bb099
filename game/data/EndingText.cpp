/*
 * Reads the ending's words from JSON, all or nothing: the first fault drops the whole text, and
 * Load then falls back to a default EndingText.
 */
#include "data/EndingText.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

std::optional<EndingText> EndingText::Parse(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<EndingText> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // With exceptions turned off, bad syntax yields a discarded value, so that is tested before
  // anything else.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_object()) return fail("expected an object");
  EndingText ending;
  // An absent member keeps its default: {} parses well and leaves the header's title.
  for (auto [key, target] : {std::pair{"title", &ending.title}, std::pair{"closing", &ending.closing}}) {
    if (!doc.contains(key)) continue;
    if (!doc[key].is_string()) return fail(std::string(key) + " is not a text");
    *target = doc[key].get<std::string>();
  }
  if (doc.contains("lines")) {
    if (!doc["lines"].is_object()) return fail("lines is not an object of chapter ids");
    for (const auto& [key, value] : doc["lines"].items()) {
      std::int32_t id = 0;
      // The whole key has to be a number that fits: "12" gives 12, while "12a" stops early and is
      // refused. "07" and "7" are the same id, and the later one read overwrites.
      const auto [end, code] = std::from_chars(key.data(), key.data() + key.size(), id);
      if (code != std::errc{} || end != key.data() + key.size() || key.empty())
        return fail("lines has a key that is not a chapter id");
      if (!value.is_string()) return fail("lines." + key + " is not a text");
      ending.lines[id] = value.get<std::string>();
    }
  }
  return ending;
}

EndingText EndingText::Load() {
  auto& store = engine::Resources();
  std::string error;
  if (auto text = store.LoadText(kResource)) {
    if (auto ending = Parse(*text, &error)) return *ending;
    // Parse names only the fault, so the file is added here.
    error = std::string(kResource) + ".json: " + error;
  } else {
    error = store.lastError().empty() ? std::string(kResource) + ".json is missing" : store.lastError();
  }
  engine::LogWarning("ending: " + error + "; showing the title alone");
  return {};
}
