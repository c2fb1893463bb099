#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace BaseTable {

// Where the tables come from. The ids name the authoring spreadsheet and its sheets; the
// game itself only reads the exported resource.
struct TableSettings {
  static constexpr std::string_view kResourceName = "BaseTable";
  static constexpr std::string_view kSpreadSheetId = "1vYr1nB4s3T4bl3sD4t4Sh33tK8qLm2Xp7Wc0Rz5Jh9E";

  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kSheetIds{{
      {"Card", "0"},
      {"Chapter", "1283462715"},
      {"Gallery", "908144271"},
      {"Illust", "1561029384"},
      {"Item", "347720156"},
      {"Shop", "2016583049"},
      {"Stage", "674311902"},
  }};

  static constexpr std::string_view SheetIdOf(std::string_view table) {
    for (const auto& [name, id] : kSheetIds)
      if (name == table) return id;
    return {};
  }

  // When on, the stored resource is Base64 of the UTF-8 JSON text. Read at every load.
  static inline bool useBase64 = false;
};

static_assert(TableSettings::kSpreadSheetId.size() == 44);

}  // namespace BaseTable
