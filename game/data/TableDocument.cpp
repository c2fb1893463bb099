#include <vector>

#include <nlohmann/json.hpp>

#include "data/TableCells.h"

namespace BaseTable::detail {

namespace {

using Json = nlohmann::ordered_json;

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
    Json* node;
  };

  [[noreturn]] void Fail(const std::string& expected) const { throw TableLoadError(std::string(file_), {}, expected); }

  // Where the value now starting goes; for Build, into `*into`.
  Slot Place(Json*& into) {
    if (stack_.empty()) return Slot::Document;
    Frame& frame = stack_.back();
    if (frame.kind == Kind::BuildArray) {
      frame.node->push_back(nullptr);
      into = &frame.node->back();
      return Slot::Build;
    }
    if (frame.kind == Kind::Skip) return Slot::Skip;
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
  std::vector<Frame> stack_;
  Slot next_ = Slot::Skip;
  Json* target_ = nullptr;
  std::string rootType_;
  std::string jsonObjectType_;
  Json tables_ = Json::object();
};

}  // namespace

Json ReadJsonObject(const std::string& text, std::string_view file, std::optional<std::string_view> table) {
  JsonObjectReader reader(file, table);
  Json::sax_parse(text, &reader);
  return reader.Take();
}

}  // namespace BaseTable::detail
