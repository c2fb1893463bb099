#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// A column's cells: a JSON array, or (read straight from the resource text) the texts of
// cells that are all strings.
struct Column {
  int index = 0;
  std::string header;
  CellType type = CellType::Int;
  const nlohmann::ordered_json* cells = nullptr;
  const std::vector<std::string_view>* texts = nullptr;

  std::size_t size() const;
};

// The resource's "jsonObject" as TableSource reads it (see TableDocument.cpp).
class SheetDocument;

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
// The member that `jsonObject` has for the table (null when none), checked to be an object of columns.
const nlohmann::ordered_json& TableOf(const nlohmann::ordered_json* member, std::string_view table);

// The resource text as TableSource keeps it, holding only the member named `table` when that
// is given; throws TableLoadError naming `file` as ReadJsonObject does.
std::unique_ptr<SheetDocument> ReadSheetDocument(std::string text, std::string_view file,
                                                 std::optional<std::string_view> table = std::nullopt);

// The table's columns as ReadColumns gives them, from a document TableSource read.
std::vector<Column> DocumentColumns(const SheetDocument& document, std::string_view tableName,
                                    std::span<const FieldInfo> fields);

// The table's columns in text order, checked against the record's fields: header form,
// type vocabulary, field types, column count and column lengths. Empty when the table has none.
std::vector<Column> ReadColumns(const nlohmann::ordered_json& table, std::string_view tableName,
                                std::span<const FieldInfo> fields);
// The same for a table whose cells are all strings, as (header, cells) in text order.
std::vector<Column> ReadColumns(const std::vector<std::pair<std::string, std::vector<std::string_view>>>& table,
                                std::string_view tableName, std::span<const FieldInfo> fields);

TableLocation LocationOf(const CellContext& at);

// The cell's text; cells written as JSON numbers, booleans or arrays read as their JSON text.
std::string_view CellText(const CellContext& at, std::string& scratch);

std::optional<std::int32_t> ReadInt(std::string_view text);
std::optional<bool> ReadBool(std::string_view text);

// Each returns false when the cell is rejected, with what the column reads in `expected`.
// A malformed element of a bracketed list is a structural fault and throws TableLoadError.
bool ReadCell(const CellContext& at, std::string_view cell, std::int32_t& out, std::string& expected);
bool ReadCell(const CellContext& at, std::string_view cell, std::string& out, std::string& expected);
bool ReadCell(const CellContext& at, std::string_view cell, bool& out, std::string& expected);
bool ReadCell(const CellContext& at, std::string_view cell, std::vector<std::int32_t>& out, std::string& expected);

// The rows in ascending order of their ids, or nothing when they are in that order already;
// throws TableLoadError at the first row, in sheet order, whose id an earlier row has.
std::vector<std::size_t> IdOrder(std::span<const std::int32_t> ids, std::string_view table, const Column& idColumn);

[[noreturn]] void ThrowDuplicateId(std::string_view table, const Column& idColumn, std::size_t row,
                                   std::size_t firstRow, std::int32_t id);

}  // namespace BaseTable::detail
