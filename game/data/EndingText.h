#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The ending's words, for designers to edit in Config/ending.json:
// {"title": "...", "closing": "...", "lines": {"<chapter id>": "<that chapter's character's line>"}}.
// Every member is optional; what is missing shows nothing.
struct EndingText {
  static constexpr const char* kResource = "Config/ending";

  std::string title = "The road is done";
  std::string closing;
  std::map<std::int32_t, std::string> lines;

  // On bad text: nothing, and `error` names the fault.
  static std::optional<EndingText> Parse(std::string_view text, std::string* error);
  // The resource's words; a missing or bad one is a warning naming the file and its fault,
  // and the ending shows its title alone.
  static EndingText Load();
};
