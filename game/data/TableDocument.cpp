#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/SheetDocument.h"
#include "data/TableCells.h"
#include "data/TableReader.h"

namespace BaseTable::detail {

using Json = nlohmann::ordered_json;

namespace {

// Builds the document's "jsonObject" while parsing, skipping what the caller does not need:
// with seven tables read from one resource, building only the asked-for one saves most of the work.
class JsonObjectReader : public nlohmann::json_sax<Json> {
 public:
  JsonObjectReader(std::string_view file, std::optional<std::string_view> table) : file_(file), table_(table) {}

  Json Take() {
    if (rootType_ != "object") Fail("expected a JSON object with a \"jsonObject\" member, got " + rootType_);
    if (jsonObjectType_.empty()) Fail("expected a \"jsonObject\" member holding the tables");
    if (jsonObjectType_ != "object") Fail("expected \"jsonObject\" to be an object of tables, got " + jsonObjectType_);
    return std::move(tables_);
  }

  bool null() override { return Value(nullptr, "null"); }
  bool boolean(bool value) override { return Value(value, "boolean"); }
  bool number_integer(number_integer_t value) override { return Value(value, "number"); }
  bool number_unsigned(number_unsigned_t value) override { return Value(value, "number"); }
  bool number_float(number_float_t value, const string_t&) override { return Value(value, "number"); }
  bool string(string_t& value) override { return Value(std::move(value), "string"); }
  bool binary(binary_t& value) override { return Value(std::move(value), "binary"); }

  bool start_object(std::size_t) override { return Open(Json::object(), "object"); }
  bool start_array(std::size_t) override { return Open(Json::array(), "array"); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& name) override {
    Frame& frame = stack_.back();
    switch (frame.kind) {
      case Kind::Root: next_ = name == "jsonObject" ? Slot::JsonObject : Slot::Skip; break;
      case Kind::Tables:
        next_ = !table_ || name == *table_ ? Slot::Build : Slot::Skip;
        if (next_ == Slot::Build) target_ = &(*frame.node)[name];
        break;
      case Kind::BuildObject:
        next_ = Slot::Build;
        target_ = &(*frame.node)[name];
        break;
      case Kind::BuildArray:
      case Kind::Skip: next_ = Slot::Skip; break;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    Fail(std::string("expected JSON text (") + e.what() + ")");
  }

 private:
  static constexpr std::size_t kMaxDepth = 64;

  enum class Kind { Root, Tables, BuildObject, BuildArray, Skip };
  enum class Slot { Document, JsonObject, Build, Skip };
  struct Frame {
    Kind kind;
    // Points to tables_ or a value inside it. It stays valid because a container gains members
    // only while it is the top frame, so no insertion can move a child that is still open.
    Json* node;
  };

  [[noreturn]] void Fail(const std::string& expected) const { throw TableLoadError(std::string(file_), {}, expected); }

  // Where the value now starting goes; for Build, into `*into`.
  Slot Place(Json*& into) {
    if (stack_.empty()) return Slot::Document;
    Frame& frame = stack_.back();
    if (frame.kind == Kind::BuildArray) {
      // The null holds the place, so that elements are filled through a pointer just as members
      // are.
      frame.node->push_back(nullptr);
      into = &frame.node->back();
      return Slot::Build;
    }
    if (frame.kind == Kind::Skip) return Slot::Skip;
    // The last key() chose this. In {"jsonObject":{"Item":{"a":[7]}}} read for "Item", the braces
    // push Root, Tables and BuildObject, the bracket pushes BuildArray, and 7 is appended there.
    // Read for "Shop", the value of "Item" opens a Skip frame and all inside it is dropped.
    into = target_;
    return next_;
  }

  template <class V>
  bool Value(V&& value, const char* type) {
    Json* into = nullptr;
    switch (Place(into)) {
      case Slot::Document: rootType_ = type; break;
      case Slot::JsonObject: jsonObjectType_ = type; break;
      case Slot::Build: *into = Json(std::forward<V>(value)); break;
      case Slot::Skip: break;
    }
    return true;
  }

  bool Open(Json empty, const char* type) {
    // The sheets need a handful of levels; a document nested far deeper is damaged or hostile,
    // and copying or printing such a value later would recurse once per level.
    if (stack_.size() >= kMaxDepth)
      Fail("expected JSON nested at most " + std::to_string(kMaxDepth) + " levels deep, got deeper nesting");
    const bool isObject = empty.is_object();
    Json* into = nullptr;
    switch (Place(into)) {
      case Slot::Document:
        rootType_ = type;
        stack_.push_back({isObject ? Kind::Root : Kind::Skip, nullptr});
        break;
      case Slot::JsonObject:
        jsonObjectType_ = type;
        tables_ = Json::object();
        stack_.push_back({isObject ? Kind::Tables : Kind::Skip, &tables_});
        break;
      case Slot::Build:
        *into = std::move(empty);
        stack_.push_back({isObject ? Kind::BuildObject : Kind::BuildArray, into});
        break;
      case Slot::Skip: stack_.push_back({Kind::Skip, nullptr}); break;
    }
    return true;
  }

  bool Close() {
    stack_.pop_back();
    return true;
  }

  std::string_view file_;
  std::optional<std::string_view> table_;
  // One frame for each open container, skipped ones included, so that ends match starts and the
  // depth limit counts them too.
  std::vector<Frame> stack_;
  Slot next_ = Slot::Skip;
  Json* target_ = nullptr;
  std::string rootType_;
  std::string jsonObjectType_;
  Json tables_ = Json::object();
};

// The same document as JsonObjectReader builds, read in one pass over the text without the
// general parser's bookkeeping. It takes only what it is sure to read as that parser would;
// at anything else (an error, a Unicode escape, a fraction, deep nesting) it gives up, and the
// general parser reads the text again, so that every message stays the same.
class QuickReader {
 public:
  QuickReader(std::string_view text, std::optional<std::string_view> table)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), table_(table) {}

  std::optional<Json> Read() {
    Json tables;
    if (!Document([&] { return Tables(tables); })) return std::nullopt;
    return tables;
  }

  // Into `document`, each table that is an object of string columns as views of the text
  // (which must be document.source), any other as its JSON value.
  bool ReadSheets(SheetDocument& document) {
    // The cells' places are 31-bit offsets; a resource that large is left to the general parser.
    if (static_cast<std::size_t>(end_ - begin_) >= TextCell::kUnescaped) return false;
    return Document([&] { return Sheets(document); });
  }

 private:
  static constexpr int kMaxDepth = 64;

  // The top level: an object with one "jsonObject" member, which `readTables` reads from its
  // opening brace; other members are only checked.
  template <class ReadTables>
  bool Document(ReadTables&& readTables) {
    bool seen = false;
    SkipSpace();
    if (!Eat('{')) return false;
    SkipSpace();
    if (Eat('}')) return false;
    std::string key;
    while (true) {
      if (!Eat('"') || !String(key) || !Colon()) return false;
      if (key == "jsonObject") {
        if (seen || p_ == end_ || *p_ != '{') return false;
        seen = true;
        if (!readTables()) return false;
      } else if (!Value(nullptr, 1)) {
        return false;
      }
      if (!Next('}')) break;
    }
    if (!ok_ || !seen) return false;
    SkipSpace();
    return p_ == end_;
  }

  bool Sheets(SheetDocument& document) {
    ++p_;
    SkipSpace();
    if (Eat('}')) return true;
    std::string key;
    while (true) {
      if (!Eat('"') || !String(key) || !Colon()) return false;
      if (!table_ || key == *table_) {
        SheetDocument::Member member{key, {}, nullptr};
        const char* start = p_;
        if (!ReadTextTable(member.text, document)) {
          // Not all strings (or not well formed: then the JSON reading fails as well).
          p_ = start;
          ok_ = true;
          member.text.clear();
          member.json = std::make_unique<Json>();
          if (!Value(member.json.get(), 2)) return false;
        }
        document.Add(std::move(member));
      } else if (!Value(nullptr, 2)) {
        return false;
      }
      if (!Next('}')) break;
    }
    return ok_;
  }

  bool ReadTextTable(TextTable& table, SheetDocument& document) {
    if (!Eat('{')) return false;
    SkipSpace();
    if (Eat('}')) return true;
    std::string key;
    while (true) {
      if (!Eat('"') || !String(key) || !Colon()) return false;
      std::vector<TextCell> cells;
      cells.reserve(table.empty() ? 0 : table.front().second.size());
      if (!TextCells(cells, document)) return false;
      // As in a JSON object, a later column of the same name takes the first one's place.
      auto same = std::find_if(table.begin(), table.end(), [&](const auto& column) { return column.first == key; });
      if (same == table.end())
        table.emplace_back(key, std::move(cells));
      else
        same->second = std::move(cells);
      if (!Next('}')) break;
    }
    return ok_;
  }

  bool TextCells(std::vector<TextCell>& cells, SheetDocument& document) {
    if (!Eat('[')) return false;
    SkipSpace();
    if (Eat(']')) return true;
    while (true) {
      if (!Eat('"')) return false;
      const char* start = p_;
      if (!Plain()) {
        // Escapes need the text written out; such cells are rare.
        p_ = start;
        std::string text;
        if (!String(text)) return false;
        if (text.size() >= TextCell::kUnescaped || document.unescaped.size() >= TextCell::kUnescaped) return false;
        cells.push_back({static_cast<std::uint32_t>(document.unescaped.size()),
                         static_cast<std::uint32_t>(text.size()) | TextCell::kUnescaped});
        document.unescaped += text;
      } else {
        cells.push_back({static_cast<std::uint32_t>(start - begin_), static_cast<std::uint32_t>(p_ - start - 1)});
      }
      if (!Next(']')) return ok_;
    }
  }

  // The rest of a string without escapes, stepped over with its closing quote; false at an
  // escape or a fault.
  bool Plain() {
    while (p_ != end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\' || c < 0x20) return false;
      if (c < 0x80)
        ++p_;
      else if (!Utf8())
        return false;
    }
    return false;
  }

  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }
  bool Eat(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  bool Colon() {
    SkipSpace();
    if (!Eat(':')) return false;
    SkipSpace();
    return true;
  }
  // After a member or element: true when another follows (its opening quote not yet eaten for
  // members), false at `close` or on a fault (which clears ok_).
  bool Next(char close) {
    SkipSpace();
    if (Eat(',')) {
      SkipSpace();
      return true;
    }
    if (!Eat(close)) ok_ = false;
    return false;
  }

  bool Tables(Json& tables) {
    ++p_;
    Members members;
    SkipSpace();
    if (!Eat('}')) {
      std::string key;
      while (true) {
        if (!Eat('"') || !String(key) || !Colon()) return false;
        const bool build = !table_ || key == *table_;
        if (build) members.emplace_back(key, Json());
        if (!Value(build ? &members.back().second : nullptr, 2)) return false;
        if (!Next('}')) break;
      }
      if (!ok_) return false;
    }
    tables = Collect(std::move(members));
    return true;
  }

  // An object's members as read, the later of two with the same name taking the first's place.
  using Members = std::vector<std::pair<std::string, Json>>;

  // The object grows only once: growing copies its members, whole columns included, since
  // the ordered map's keys are const and cannot be moved.
  static Json Collect(Members members) {
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(members.size());
    for (auto& [key, value] : members) object[key] = std::move(value);
    return object;
  }

  // Reads the value at p_ into `into`, or only checks it when `into` is null.
  bool Value(Json* into, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': {
        if (depth >= kMaxDepth) return false;
        ++p_;
        Members members;
        SkipSpace();
        if (!Eat('}')) {
          std::string key;
          while (true) {
            if (!Eat('"') || !String(key) || !Colon()) return false;
            if (into) members.emplace_back(key, Json());
            if (!Value(into ? &members.back().second : nullptr, depth + 1)) return false;
            if (!Next('}')) break;
          }
          if (!ok_) return false;
        }
        if (into) *into = Collect(std::move(members));
        return true;
      }
      case '[': {
        if (depth >= kMaxDepth) return false;
        ++p_;
        if (into) *into = Json::array();
        SkipSpace();
        if (Eat(']')) return true;
        std::string cell;
        while (true) {
          if (p_ != end_ && *p_ == '"') {
            ++p_;
            if (!String(cell)) return false;
            if (into) into->push_back(Json(cell));
          } else {
            Json* element = nullptr;
            if (into) {
              into->push_back(nullptr);
              element = &into->back();
            }
            if (!Value(element, depth + 1)) return false;
          }
          if (!Next(']')) return ok_;
        }
      }
      case '"': {
        ++p_;
        std::string text;
        if (!String(text)) return false;
        if (into) *into = Json(std::move(text));
        return true;
      }
      case 't': return Word("true", into, Json(true));
      case 'f': return Word("false", into, Json(false));
      case 'n': return Word("null", into, Json(nullptr));
      default: return Number(into);
    }
  }

  bool Word(std::string_view word, Json* into, Json value) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    if (into) *into = std::move(value);
    return true;
  }

  // Whole numbers of up to 18 digits; the general parser reads them as signed when negative
  // and unsigned otherwise.
  bool Number(Json* into) {
    const bool negative = Eat('-');
    const char* digits = p_;
    std::uint64_t value = 0;
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') value = value * 10 + static_cast<std::uint64_t>(*p_++ - '0');
    const std::size_t count = static_cast<std::size_t>(p_ - digits);
    if (count == 0 || count > 18 || (count > 1 && *digits == '0')) return false;
    if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
    if (into) *into = negative ? Json(-static_cast<std::int64_t>(value)) : Json(value);
    return true;
  }

  // The rest of a string whose opening quote is eaten, into `out`.
  bool String(std::string& out) {
    out.clear();
    const char* run = p_;
    while (p_ != end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c == '\\') {
        out.append(run, p_);
        if (++p_ == end_) return false;
        switch (*p_) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          default: return false;
        }
        run = ++p_;
      } else if (c < 0x20) {
        return false;
      } else if (c < 0x80) {
        ++p_;
      } else if (!Utf8()) {
        return false;
      }
    }
    return false;
  }

  // One well-formed UTF-8 sequence at p_ (no overlong forms, surrogates or code points past
  // U+10FFFF), stepped over.
  bool Utf8() {
    const auto at = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const auto left = end_ - p_;
    const unsigned char c = at(0);
    unsigned char lo = 0x80, hi = 0xBF;
    std::ptrdiff_t length = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (left < length || at(1) < lo || at(1) > hi) return false;
    for (std::ptrdiff_t i = 2; i < length; ++i)
      if (at(i) < 0x80 || at(i) > 0xBF) return false;
    p_ += length;
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::optional<std::string_view> table_;
  bool ok_ = true;
};

}  // namespace

std::vector<Column> DocumentColumns(const SheetDocument& document, std::string_view tableName,
                                    std::span<const FieldInfo> fields) {
  const SheetDocument::Member* member = document.Find(tableName);
  if (member && !member->json)
    return ReadColumns(member->text, document.source.data(), document.unescaped.data(), tableName, fields);
  return ReadColumns(TableOf(member ? member->json.get() : nullptr, tableName), tableName, fields);
}

Json ReadJsonObject(const std::string& text, std::string_view file, std::optional<std::string_view> table) {
  if (std::optional<Json> quick = QuickReader(text, table).Read()) return std::move(*quick);
  JsonObjectReader reader(file, table);
  Json::sax_parse(text, &reader);
  return reader.Take();
}

std::unique_ptr<SheetDocument> ReadSheetDocument(std::string text, std::string_view file,
                                                 std::optional<std::string_view> table) {
  auto document = std::make_unique<SheetDocument>();
  document->source = std::move(text);
  if (QuickReader(document->source, table).ReadSheets(*document)) return document;
  // What the quick reader does not take, the general parser reads, with its own messages.
  JsonObjectReader reader(file, table);
  Json::sax_parse(document->source, &reader);
  Json jsonObject = reader.Take();
  auto general = std::make_unique<SheetDocument>();
  for (auto& [name, value] : jsonObject.items())
    general->members.push_back({name, {}, std::make_unique<Json>(std::move(value))});
  return general;
}

}  // namespace BaseTable::detail

namespace BaseTable {

TableSource::TableSource(std::optional<std::string_view> table) : table_(table) {}

TableSource::~TableSource() = default;

const detail::SheetDocument* TableSource::Document() {
  if (error_) throw *error_;
  if (read_) return document_.get();
  try {
    std::optional<std::string> text = TableReader().Read(TableSettings::kResourceName);
    if (text) document_ = detail::ReadSheetDocument(std::move(*text), TableSettings::kResourceName, table_);
  } catch (const TableLoadError& e) {
    error_ = e;
    throw;
  }
  read_ = true;
  return document_.get();
}

}  // namespace BaseTable
