#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/Table.h"

// The parts of table loading that do not depend on the record type.
namespace BaseTable::detail {

std::string_view CellTypeName(CellType type);

struct FieldInfo {
  std::string_view name;
  CellType type;
};

struct Column {
  int index = 0;
  std::string header;
  CellType type = CellType::Int;
  const nlohmann::ordered_json* cells = nullptr;
};

struct CellContext {
  std::string_view table;
  const Column& column;
  std::size_t row;
};

// The "jsonObject" member of the resource text, holding only the member named `table` when
// that is given (the other tables are parsed but not built); throws TableLoadError naming `file`.
nlohmann::ordered_json ReadJsonObject(const std::string& text, std::string_view file,
                                      std::optional<std::string_view> table = std::nullopt);

// The member of `jsonObject` named after the table.
const nlohmann::ordered_json& FindTable(const nlohmann::ordered_json& jsonObject, std::string_view table);

// The table's columns in text order, checked against the record's fields: header form,
// type vocabulary, field types, column count and column lengths. Empty when the table has none.
std::vector<Column> ReadColumns(const nlohmann::ordered_json& table, std::string_view tableName,
                                std::span<const FieldInfo> fields);

TableLocation LocationOf(const CellContext& at);

// The cell's text; cells written as JSON numbers, booleans or arrays read as their JSON text.
const std::string& CellText(const CellContext& at, std::string& scratch);

std::optional<std::int32_t> ReadInt(std::string_view text);
std::optional<bool> ReadBool(std::string_view text);

// Each returns false when the cell is rejected, with what the column reads in `expected`.
// A malformed element of a bracketed list is a structural fault and throws TableLoadError.
bool ReadCell(const CellContext& at, const std::string& cell, std::int32_t& out, std::string& expected);
bool ReadCell(const CellContext& at, const std::string& cell, std::string& out, std::string& expected);
bool ReadCell(const CellContext& at, const std::string& cell, bool& out, std::string& expected);
bool ReadCell(const CellContext& at, const std::string& cell, std::vector<std::int32_t>& out, std::string& expected);

[[noreturn]] void ThrowDuplicateId(std::string_view table, const Column& idColumn, std::size_t row,
                                   std::size_t firstRow, std::int32_t id);

}  // namespace BaseTable::detail
