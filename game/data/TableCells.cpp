/*
 * Turns a table's JSON or text columns into checked columns and typed cell values. ReadColumns
 * matches each header to the record field at the same position, CellText gives a cell as text, and
 * the ReadCell overloads convert that text by the type of their output. A broken structure throws
 * TableLoadError with its place, while a cell that merely does not fit its type returns false, so
 * a caller can go on. Columns and JSON string cells point into the document they came from, which
 * must outlive them.
 */
#include "data/TableCells.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include <nlohmann/json.hpp>

namespace BaseTable::detail {

namespace {

constexpr std::string_view kFile = TableSettings::kResourceName;
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

struct TypeWord {
  std::string_view word;
  CellType type;
};
constexpr TypeWord kTypeWords[] = {
    {"int", CellType::Int},           {"Int", CellType::Int},           {"Int32", CellType::Int},
    {"string", CellType::Text},       {"String", CellType::Text},       {"bool", CellType::Bool},
    {"boolean", CellType::Bool},      {"Bool", CellType::Bool},         {"Boolean", CellType::Bool},
    {"list<int>", CellType::IntList}, {"List<int>", CellType::IntList},
};

[[noreturn]] void Fail(TableLocation where, std::string expected) {
  throw TableLoadError(std::string(kFile), std::move(where), std::move(expected));
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  // Without this, a blank text would pass npos to substr, which throws std::out_of_range.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

bool Reject(std::string_view expected, std::string& out) {
  out = expected;
  return false;
}

std::string TypeVocabulary() {
  std::string words;
  for (const TypeWord& w : kTypeWords) words += (words.empty() ? "" : ", ") + std::string(w.word);
  return words;
}

}  // namespace

TableLocation LocationOf(const CellContext& at) {
  return {std::string(at.table), at.column.index, at.column.header, static_cast<int>(at.row)};
}

std::string_view CellTypeName(CellType type) {
  switch (type) {
    case CellType::Int: return "int";
    case CellType::Text: return "string";
    case CellType::Bool: return "bool";
    case CellType::IntList: return "list<int>";
  }
  return "?";
}

const nlohmann::ordered_json& FindTable(const nlohmann::ordered_json& jsonObject, std::string_view table) {
  if (!jsonObject.is_object())
    Fail({std::string(table)},
         std::string("expected \"jsonObject\" to be an object of tables, got ") + jsonObject.type_name());
  auto it = jsonObject.find(table);
  return TableOf(it == jsonObject.end() ? nullptr : &*it, table);
}

const nlohmann::ordered_json& TableOf(const nlohmann::ordered_json* member, std::string_view table) {
  if (!member) Fail({std::string(table)}, "expected a table entry " + Quoted(table) + " in \"jsonObject\"");
  if (!member->is_object())
    Fail({std::string(table)},
         std::string("expected an object of columns (\"name:type\": [cells]), got ") + member->type_name());
  return *member;
}

namespace {

// The type of the column at `index`, its header checked against the record's fields.
CellType HeaderType(const std::string& raw, int index, std::string_view tableName, std::span<const FieldInfo> fields) {
  const TableLocation where{std::string(tableName), index, raw};
  // Must come before fields is indexed below: a table with more columns than the record has fields
  // would read past the span.
  if (static_cast<std::size_t>(index) >= fields.size())
    Fail(where,
         "expected at most " + std::to_string(fields.size()) + " columns, one per field of " + std::string(tableName));

  std::string header;
  header.reserve(raw.size());
  // Spaces go wherever they stand, so "time : int" reads as "time:int"; a tab stays, and in the
  // type name makes it unknown.
  for (char c : raw)
    if (c != ' ') header += c;
  const std::size_t colon = header.find(':');
  if (colon == std::string::npos) Fail(where, "expected a header of the form \"name:type\"");
  std::string_view typeName = std::string_view(header).substr(colon + 1);
  // Anything after a second colon is dropped: "time:int:note" gives "int". With no second colon,
  // find returns npos and substr keeps the whole rest.
  typeName = typeName.substr(0, typeName.find(':'));

  const TypeWord* word = nullptr;
  for (const TypeWord& w : kTypeWords)
    if (w.word == typeName) word = &w;
  if (!word) Fail(where, "expected a type name among " + TypeVocabulary() + ", got " + Quoted(typeName));

  const FieldInfo& field = fields[static_cast<std::size_t>(index)];
  // Compares the meaning and not the spelling, so "Int32" and "int" both suit an Int field. The
  // header's own name is not compared with the field's; only the position ties them.
  if (word->type != field.type)
    Fail(where, "expected type " + std::string(CellTypeName(field.type)) + " for field " + Quoted(field.name) + " of " +
                    std::string(tableName) + ", got " + Quoted(typeName));
  return word->type;
}

// Every column has at least as many cells as the first, which gives the row count.
void CheckLengths(const std::vector<Column>& columns, std::string_view tableName) {
  if (columns.empty()) return;
  const std::size_t rows = columns.front().size();
  for (const Column& column : columns) {
    const std::size_t size = column.size();
    // Only shorter columns fail. With 5 cells in the first column and 3 here, the place named is
    // row 3, the first one missing, counted from 0.
    if (size < rows)
      Fail({std::string(tableName), column.index, column.header, static_cast<int>(size)},
           "expected " + std::to_string(rows) + " cells, as many as the first column, got " + std::to_string(size));
  }
}

}  // namespace

// One of the two pointers must be set; a Column with neither would dereference null.
std::size_t Column::size() const { return texts ? texts->size() : cells->size(); }

std::vector<Column> ReadColumns(const nlohmann::ordered_json& table, std::string_view tableName,
                                std::span<const FieldInfo> fields) {
  std::vector<Column> columns;
  columns.reserve(table.size());
  int index = 0;
  for (auto it = table.begin(); it != table.end(); ++it, ++index) {
    const std::string& raw = it.key();
    const CellType type = HeaderType(raw, index, tableName, fields);
    if (!it->is_array())
      Fail({std::string(tableName), index, raw}, std::string("expected an array of cells, got ") + it->type_name());
    // Keeps a pointer to the array and not a copy, so changing or destroying the table leaves the
    // column dangling.
    columns.push_back({index, raw, type, &*it, nullptr});
  }
  CheckLengths(columns, tableName);
  return columns;
}

std::vector<Column> ReadColumns(const TextTable& table, const char* text, const char* unescaped,
                                std::string_view tableName, std::span<const FieldInfo> fields) {
  std::vector<Column> columns;
  columns.reserve(table.size());
  int index = 0;
  for (const auto& [raw, texts] : table) {
    columns.push_back({index, raw, HeaderType(raw, index, tableName, fields), nullptr, &texts, text, unescaped});
    ++index;
  }
  CheckLengths(columns, tableName);
  return columns;
}

std::string_view CellText(const CellContext& at, std::string& scratch) {
  if (at.column.texts) {
    const TextCell cell = (*at.column.texts)[at.row];
    // The top bit of length picks the buffer and is masked off below: 0x80000005 means 5 bytes in
    // unescaped, plain 5 means 5 bytes in text.
    const char* in = cell.length & TextCell::kUnescaped ? at.column.unescaped : at.column.text;
    return {in + cell.offset, cell.length & ~TextCell::kUnescaped};
  }
  const nlohmann::ordered_json& cell = (*at.column.cells)[at.row];
  if (cell.is_string()) return cell.get_ref<const std::string&>();
  if (cell.is_number() || cell.is_boolean() || cell.is_array()) {
    // The result views scratch, so it lasts only until scratch is changed or destroyed. A string
    // cell is viewed in place and leaves scratch alone.
    scratch = cell.dump();
    return scratch;
  }
  Fail(LocationOf(at), std::string("expected a text cell, got ") + cell.type_name());
}

// Takes blanks around the number and one sign: " +5 " is 5, while "", "-", "- 5" and "5.0" give
// nothing.
std::optional<std::int32_t> ReadInt(std::string_view text) {
  // A table of many rows reads millions of these: one pass, without trimming copies.
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  const char* p = text.data();
  const char* end = p + text.size();
  while (p != end && blank(*p)) ++p;
  while (end != p && blank(end[-1])) --end;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end) return std::nullopt;
  // One more than the largest value, so that the digits of -2147483648 get through; 2147483648
  // without a minus is turned down after the loop.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; p != end; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    value = value * 10 + (*p - '0');
    // Tested after each digit, so value never grows far past kLimit and the 64-bit arithmetic
    // cannot overflow, however many digits come.
    if (value > kLimit) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<bool> ReadBool(std::string_view text) {
  text = Trim(text);
  // Lowers the case of a only, so b must be given in lower case.
  auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char c = a[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != b[i]) return false;
    }
    return true;
  };
  if (equalsIgnoringCase(text, "true")) return true;
  if (equalsIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

bool ReadCell(const CellContext&, std::string_view cell, std::int32_t& out, std::string& expected) {
  const auto value = ReadInt(cell);
  if (!value) return Reject("a 32-bit integer", expected);
  out = *value;
  return true;
}

// Takes the text as it stands, blanks included, and rejects nothing.
bool ReadCell(const CellContext&, std::string_view cell, std::string& out, std::string&) {
  out = cell;
  return true;
}

bool ReadCell(const CellContext&, std::string_view cell, bool& out, std::string& expected) {
  const auto value = ReadBool(cell);
  if (!value) return Reject("true or false", expected);
  out = *value;
  return true;
}

bool ReadCell(const CellContext& at, std::string_view cell, std::vector<std::int32_t>& out, std::string& expected) {
  // The brackets must be the very first and last characters: " [1]" is rejected, though blanks
  // around an element are fine.
  if (cell.size() < 2 || cell.front() != '[' || cell.back() != ']')
    return Reject("a bracketed list of integers such as [1, 2] or []", expected);
  out.clear();
  const std::string_view inner = cell.substr(1, cell.size() - 2);
  // Only "[]" is the empty list; "[ ]" goes on and throws at element 0, as its one element is
  // blank.
  if (inner.empty()) return true;
  out.reserve(static_cast<std::size_t>(std::count(inner.begin(), inner.end(), ',')) + 1);
  std::size_t start = 0;
  for (int element = 0;; ++element) {
    const std::size_t comma = inner.find(',', start);
    const std::string_view text = inner.substr(start, comma == std::string_view::npos ? inner.npos : comma - start);
    const auto value = ReadInt(text);
    // A trailing comma counts as one more element: "[1,]" throws at element 1, whose text is
    // empty, with the 1 already in out.
    if (!value)
      Fail(LocationOf(at), "expected a 32-bit integer as element " + std::to_string(element) + " of the list " +
                               Quoted(cell) + ", got " + Quoted(text));
    out.push_back(*value);
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

std::vector<std::size_t> IdOrder(std::span<const std::int32_t> ids, std::string_view table, const Column& idColumn) {
  // Strictly rising ids need no sort and hold no duplicate. An equal pair stops the scan too, so
  // that duplicates reach the check below.
  std::size_t i = 1;
  while (i < ids.size() && ids[i - 1] < ids[i]) ++i;
  if (i >= ids.size()) return {};
  std::vector<std::size_t> order(ids.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
  // Within a run of one id the rows stay in sheet order: its second row is the one a reading
  // row by row finds repeated, and the earliest such row across the runs is the one it meets first.
  std::size_t repeated = ids.size(), first = 0;
  // The k - 2 test admits only a run's second row, and k < 2 keeps it from reading before the
  // start. For ids 5, 3, 5, 3 the order is 1, 3, 0, 2: row 3 repeats row 1, then row 2 repeats row
  // 0 and wins as the earlier.
  for (std::size_t k = 1; k < order.size(); ++k)
    if (ids[order[k]] == ids[order[k - 1]] && (k < 2 || ids[order[k - 2]] != ids[order[k]]) && order[k] < repeated) {
      repeated = order[k];
      first = order[k - 1];
    }
  if (repeated < ids.size()) ThrowDuplicateId(table, idColumn, repeated, first, ids[repeated]);
  return order;
}

void ThrowDuplicateId(std::string_view table, const Column& idColumn, std::size_t row, std::size_t firstRow,
                      std::int32_t id) {
  // The later row becomes the error's place; firstRow appears only in the message.
  Fail({std::string(table), idColumn.index, idColumn.header, static_cast<int>(row)},
       "expected a unique id, got " + std::to_string(id) + " again (first in row " + std::to_string(firstRow) + ")");
}

}  // namespace BaseTable::detail
