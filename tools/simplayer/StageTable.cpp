/*
 * Reads the Stage table out of a JSON text and puts changed level and time values back without
 * reformatting the rest. nlohmann checks the text and supplies the values; the scanner then walks
 * the same text for the byte offsets of the cells, which the parsed document does not keep.
 * Writing joins the two: the old rows are read again, and each value that differs becomes an edit
 * on a scanned span. The file functions at the end work on whole texts and know nothing of the
 * table's form.
 */
#include "simplayer/StageTable.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace simplayer {

namespace {

// Positions in the order the columns stand in the file. kLookColumn is the highest, and ReadStages
// relies on that when it asks for at least 10 columns.
constexpr std::size_t kIdColumn = 0, kGroupColumn = 1, kLevelColumn = 4, kTimeColumn = 8, kLookColumn = 9;

// stol reports how many characters it used, and nothing but spaces may follow them: "12" and "12
// " give 12, while "12s" and "1.5" are refused.
int ParseCell(const nlohmann::json& cell, const std::string& file, const std::string& header, std::size_t row) {
  if (!cell.is_string())
    throw TableFileError(file + ": Stage column " + header + " row " + std::to_string(row) + " is not a string");
  const std::string text = cell.get<std::string>();
  std::size_t used = 0;
  long value = 0;
  try {
    value = std::stol(text, &used);
  } catch (const std::exception&) {
    // stol throws for text without a number and for one too large for a long; a count of 0 sends
    // both to the error below.
    used = 0;
  }
  const bool restBlank =
      std::all_of(text.begin() + static_cast<long>(used), text.end(), [](char c) { return c == ' '; });
  if (used == 0 || !restBlank)
    throw TableFileError(file + ": Stage column " + header + " row " + std::to_string(row) + " is \"" + text +
                         "\", not a whole number");
  return static_cast<int>(value);
}

// The source spans of a JSON text's values, found by a scan that follows the grammar just
// far enough to know where each value starts and ends; nlohmann checks the text itself.
class Scanner {
 public:
  explicit Scanner(const std::string& text) : text_(text) {}

  void SkipSpace() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }
  // The string at the cursor, moved past; returns the span inside the quotes.
  std::pair<std::size_t, std::size_t> String() {
    Expect('"');
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') pos_ += text_[pos_] == '\\' ? 2 : 1;
    const std::size_t end = pos_;
    Expect('"');
    return {start, end};
  }
  std::string StringValue() {
    auto [start, end] = String();
    return nlohmann::json::parse(text_.substr(start - 1, end - start + 2)).get<std::string>();
  }
  void SkipValue() {
    SkipSpace();
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    if (c == '"') {
      String();
    } else if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++pos_;
      SkipSpace();
      if (Peek() == close) {
        ++pos_;
        return;
      }
      // Objects and arrays share this loop; an object just has a key and a colon before each
      // value. Nested values are skipped by recursion.
      while (true) {
        if (c == '{') {
          SkipSpace();
          String();
          SkipSpace();
          Expect(':');
        }
        SkipValue();
        SkipSpace();
        if (Peek() == ',') {
          ++pos_;
          continue;
        }
        Expect(close);
        return;
      }
    } else {
      while (pos_ < text_.size() && std::string_view(",]} \t\r\n").find(text_[pos_]) == std::string_view::npos) ++pos_;
    }
  }
  // Walks an object's members, calling `member(key)` with the cursor on each value; the
  // callback either consumes the value or leaves it, to be skipped.
  template <class F>
  void Members(F member) {
    SkipSpace();
    Expect('{');
    SkipSpace();
    if (Peek() == '}') {
      ++pos_;
      return;
    }
    while (true) {
      SkipSpace();
      const std::string key = StringValue();
      SkipSpace();
      Expect(':');
      SkipSpace();
      // An unmoved cursor means that the callback left the value. A consumed value moves it by at
      // least one character, so the two cases cannot be confused.
      const std::size_t before = pos_;
      member(key);
      if (pos_ == before) SkipValue();
      SkipSpace();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      Expect('}');
      return;
    }
  }
  // The spans of the strings of the array at the cursor.
  std::vector<std::pair<std::size_t, std::size_t>> StringArray() {
    // Filled in element order, so entry r is the cell of row r. An element that is not a string
    // makes String() throw.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    SkipSpace();
    Expect('[');
    SkipSpace();
    if (Peek() == ']') {
      ++pos_;
      return spans;
    }
    while (true) {
      SkipSpace();
      spans.push_back(String());
      SkipSpace();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      Expect(']');
      return spans;
    }
  }

 private:
  // Gives '\0' at the end of the text, which matches none of the characters looked for, so a text
  // that breaks off ends in Expect's exception and not in a read beyond it.
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void Expect(char c) {
    if (Peek() != c) throw std::runtime_error(std::string("expected '") + c + "' at offset " + std::to_string(pos_));
    ++pos_;
  }

  // Held by reference: the text must outlive the scanner, and the spans are offsets into it.
  const std::string& text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<StageRow> ReadStages(const std::string& text, const std::string& file) {
  // Ordered, because columns are found by position. Plain nlohmann::json sorts its keys, and
  // column 4 would then be a different one.
  nlohmann::ordered_json doc;
  try {
    doc = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw TableFileError(file + ": not JSON: " + e.what());
  }
  if (!doc.is_object() || !doc.contains("jsonObject") || !doc["jsonObject"].is_object() ||
      !doc["jsonObject"].contains("Stage") || !doc["jsonObject"]["Stage"].is_object())
    throw TableFileError(file + ": no jsonObject.Stage table");
  const auto& stage = doc["jsonObject"]["Stage"];
  std::vector<std::pair<std::string, const nlohmann::ordered_json*>> columns;
  for (auto it = stage.begin(); it != stage.end(); ++it) {
    if (!it.value().is_array()) throw TableFileError(file + ": Stage column " + it.key() + " is not an array");
    columns.emplace_back(it.key(), &it.value());
  }
  if (columns.size() <= kLookColumn)
    throw TableFileError(file + ": the Stage table has " + std::to_string(columns.size()) +
                         " columns, needs at least " + std::to_string(kLookColumn + 1));
  // The id column sets the number of rows. Extra cells in a longer column are ignored, while a
  // shorter one among those read is an error.
  const std::size_t rows = columns[kIdColumn].second->size();
  for (std::size_t c : {kGroupColumn, kLevelColumn, kTimeColumn, kLookColumn})
    if (columns[c].second->size() < rows)
      throw TableFileError(file + ": Stage column " + columns[c].first + " has " +
                           std::to_string(columns[c].second->size()) + " rows, the id column " + std::to_string(rows));
  std::vector<StageRow> result;
  for (std::size_t r = 0; r < rows; ++r) {
    auto cell = [&](std::size_t c) { return ParseCell((*columns[c].second)[r], file, columns[c].first, r); };
    result.push_back({cell(kIdColumn), cell(kGroupColumn), cell(kLevelColumn), cell(kTimeColumn), cell(kLookColumn)});
  }
  return result;
}

std::string WriteLevelAndTime(const std::string& text, const std::vector<StageRow>& rows, const std::string& file) {
  const std::vector<StageRow> before = ReadStages(text, file);  // also checks the form
  if (before.size() != rows.size())
    throw TableFileError(file + ": the table has " + std::to_string(before.size()) + " stages, the new values " +
                         std::to_string(rows.size()));
  std::vector<std::pair<std::size_t, std::size_t>> levelCells, timeCells;
  try {
    Scanner scan(text);
    scan.Members([&](const std::string& key) {
      if (key != "jsonObject") return;
      scan.Members([&](const std::string& table) {
        if (table != "Stage") return;
        // Counts every member of Stage, including those left for Members to skip, so the numbers
        // match the positions ReadStages uses.
        std::size_t column = 0;
        scan.Members([&](const std::string&) {
          if (column == kLevelColumn) levelCells = scan.StringArray();
          if (column == kTimeColumn) timeCells = scan.StringArray();
          ++column;
        });
      });
    });
  } catch (const std::exception& e) {
    throw TableFileError(file + ": cannot find the Stage columns: " + e.what());
  }
  // Replaced from the end of the text backwards, so the earlier spans stay where they are.
  std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::string>> edits;
  // Values are compared as numbers, so an unchanged cell such as "30 " keeps its trailing space,
  // while a changed one is rewritten from quote to quote.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].level != before[r].level) edits.push_back({levelCells.at(r), std::to_string(rows[r].level)});
    if (rows[r].time != before[r].time) edits.push_back({timeCells.at(r), std::to_string(rows[r].time)});
  }
  // Writing "120" over "90" at offset 100 first would push a cell at offset 200 to 201, and its
  // span would then miss by one.
  std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first.first > b.first.first; });
  std::string out = text;
  for (const auto& [span, value] : edits) out.replace(span.first, span.second - span.first, value);
  return out;
}

std::string ReadTextFile(const std::filesystem::path& path) {
  // Binary mode keeps the line ends as they are in the file, so that they can be written back
  // unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TableFileError(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  // In the same folder as the target, so the rename stays within one file system and swaps the
  // file in one step.
  const std::filesystem::path temp = path.string() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing brings out a failed write here, while the old file is still in place. The block's
    // end closes the stream before the rename.
    if (!out.flush()) throw TableFileError(temp.string() + ": cannot be written");
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) throw TableFileError(path.string() + ": cannot be replaced: " + ec.message());
}

}  // namespace simplayer
