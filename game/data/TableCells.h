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

// A string cell read straight from the resource text: where its text lies in the resource, or,
// for a cell written with escapes, in the text the escapes stand for. Eight bytes, as a table
// of many rows holds millions of them.
struct TextCell {
  static constexpr std::uint32_t kUnescaped = std::uint32_t{1} << 31;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;  // with kUnescaped set for a cell of the unescaped text
};

// A table whose cells are all strings: each column's header and cells, in text order.
using TextTable = std::vector<std::pair<std::string, std::vector<TextCell>>>;

// A column's cells: a JSON array, or the cells of a TextTable, which lie in `text` (the
// resource) and `unescaped`.
struct Column {
  int index = 0;
  std::string header;
  CellType type = CellType::Int;
  const nlohmann::ordered_json* cells = nullptr;
  const std::vector<TextCell>* texts = nullptr;
  const char* text = nullptr;
  const char* unescaped = nullptr;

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
// The same for a table whose cells are all strings, with the texts they lie in.
std::vector<Column> ReadColumns(const TextTable& table, const char* text, const char* unescaped,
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
