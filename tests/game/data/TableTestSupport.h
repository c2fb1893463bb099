#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/BaseTable.h"
#include "data/TableCells.h"
#include "engine/core/Engine.h"
#include "support/TempDir.h"

namespace tabletest {

using Json = nlohmann::ordered_json;

// One sheet as written in the resource: headers in column order, each with its cells.
using Sheet = std::vector<std::pair<std::string, std::vector<std::string>>>;

inline Json ToJson(const Sheet& sheet) {
  Json table = Json::object();
  for (const auto& [header, cells] : sheet) table[header] = cells;
  return table;
}

inline std::string DocumentText(const Json& jsonObject) { return Json{{"jsonObject", jsonObject}}.dump(); }

template <class Record>
std::string HeaderOf(const BaseTable::Field<Record>& field) {
  return std::string(field.name) + ":" + std::string(BaseTable::detail::CellTypeName(field.type()));
}

// Every field as its own column, one row per id; other cells hold a plain value of their type.
template <class Record>
Sheet MinimalSheet(const std::vector<std::int32_t>& ids) {
  Sheet sheet;
  for (const auto& field : Record::Fields()) {
    std::vector<std::string> cells;
    for (std::int32_t id : ids) {
      switch (field.type()) {
        case BaseTable::CellType::Int: cells.push_back(field.name == "id" ? std::to_string(id) : "7"); break;
        case BaseTable::CellType::Text: cells.push_back(std::string(field.name) + "_" + std::to_string(id)); break;
        case BaseTable::CellType::Bool: cells.push_back("false"); break;
        case BaseTable::CellType::IntList: cells.push_back("[1, 2]"); break;
      }
    }
    sheet.emplace_back(HeaderOf(field), std::move(cells));
  }
  return sheet;
}

inline Json MinimalDocument() {
  return Json{{"Card", ToJson(MinimalSheet<BaseTable::Card>({1, 2}))},
              {"Chapter", ToJson(MinimalSheet<BaseTable::Chapter>({1}))},
              {"Gallery", ToJson(MinimalSheet<BaseTable::Gallery>({1}))},
              {"Illust", ToJson(MinimalSheet<BaseTable::Illust>({1}))},
              {"Item", ToJson(MinimalSheet<BaseTable::Item>({1}))},
              {"Shop", ToJson(MinimalSheet<BaseTable::Shop>({1}))},
              {"Stage", ToJson(MinimalSheet<BaseTable::Stage>({1, 2, 3}))}};
}

// A field's value as text, for "expected …, got …" messages.
template <class Record>
std::string FieldText(const Record& record, const BaseTable::Field<Record>& field) {
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = record.*member;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::int32_t>)
          return std::to_string(value);
        else if constexpr (std::is_same_v<T, bool>)
          return value ? "true" : "false";
        else if constexpr (std::is_same_v<T, std::string>)
          return "\"" + value + "\"";
        else {
          std::string text = "[";
          for (std::size_t i = 0; i < value.size(); ++i) text += (i ? "," : "") + std::to_string(value[i]);
          return text + "]";
        }
      },
      field.member);
}

template <class Record>
std::string RecordText(const Record& record) {
  std::string text = std::string(Record::kTableName) + "{";
  for (const auto& field : Record::Fields()) text += std::string(field.name) + "=" + FieldText(record, field) + " ";
  return text + "}";
}

template <class Record>
std::vector<std::string> TableText(const typename BaseTable::Table<Record>::List& list) {
  std::vector<std::string> rows;
  for (const auto& row : list) rows.push_back(RecordText(*row));
  return rows;
}

template <class... Records>
void ResetTables() {
  (BaseTable::Table<Records>::ResetForTests(), ...);
}

inline void ResetAllTables() {
  ResetTables<BaseTable::Card, BaseTable::Chapter, BaseTable::Gallery, BaseTable::Illust, BaseTable::Item,
              BaseTable::Shop, BaseTable::Stage>();
}

// The built asset folder again under `dir`, file by file as hard links (cheap, and unlike a
// link to a folder they stay inside the asset folder), without its table data, so that a
// test can write its own and still find every picture. Copies where links fail. Remove
// linked files if need be, never write into them: they are the build's own.
inline void LinkBuiltAssets(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path built = VEYRIN_TEST_ASSET_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(built)) {
    // Lexically: fs::relative follows links, and would put a font linked to the system's file
    // at that file's own place.
    const fs::path target = dir / entry.path().lexically_relative(built);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else if (entry.is_regular_file() && entry.path().filename() != "BaseTable.json") {
      std::error_code ec;
      fs::create_hard_link(entry.path(), target, ec);
      if (ec) fs::copy_file(entry.path(), target);
    }
  }
}

// Gives sprite `name` of the card atlas in `assets` (a folder made by LinkBuiltAssets) a height
// that reaches past its sheet, and answers the rectangle now written. The linked description is
// replaced, not written through, so the built one stays as it is.
inline std::vector<int> PutSpriteOffSheet(const std::filesystem::path& assets, const std::string& name) {
  const std::filesystem::path file = assets / "Images/Atlas/UICard.json";
  std::ifstream in(file);
  Json atlas = Json::parse(in);
  in.close();
  std::vector<int> rect = atlas["sprites"][name].get<std::vector<int>>();
  rect[3] = 2000;
  atlas["sprites"][name] = rect;
  std::filesystem::remove(file);
  std::ofstream(file, std::ios::binary) << atlas.dump();
  return rect;
}

// The shipped table data, parsed, for tests that change one thing in it.
inline Json ShippedDocument() {
  std::ifstream in(std::filesystem::path(VEYRIN_SOURCE_DIR) / "assets" / "BaseTable.json");
  return Json::parse(in);
}

// Built field by field: designated initialisers trip -Wmissing-field-initializers on EngineConfig.
inline engine::EngineConfig ConfigWithAssets(const std::filesystem::path& dir) {
  engine::EngineConfig config;
  config.assetDir = dir;
  return config;
}

// A fresh asset folder with its own engine, so Load() reads what the test wrote.
class BaseTableLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<engine::Engine>(ConfigWithAssets(dir_));
    BaseTable::TableSettings::useBase64 = false;
    ResetAllTables();
  }

  void TearDown() override {
    ResetAllTables();
    BaseTable::TableSettings::useBase64 = false;
    engine_.reset();
  }

  void WriteResource(const std::string& text) {
    std::ofstream out(dir_ / "BaseTable.json", std::ios::binary | std::ios::trunc);
    out << text;
  }
  void WriteTables(const Json& jsonObject) { WriteResource(DocumentText(jsonObject)); }
  void RemoveResource() { std::filesystem::remove(dir_ / "BaseTable.json"); }

  testing_support::TempDir tmp_;
  const std::filesystem::path dir_ = tmp_.path();
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace tabletest
