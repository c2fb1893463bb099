#include "data/UserData.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "data/BaseTable.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using ojson = nlohmann::ordered_json;

const InsertionOrderedMap::Entry* InsertionOrderedMap::Find(std::int32_t key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

void InsertionOrderedMap::Set(std::int32_t key, std::int32_t value) {
  auto [it, added] = index_.try_emplace(key, entries_.size());
  if (added)
    entries_.emplace_back(key, value);
  else
    entries_[it->second].second = value;
}

void UserData::Init() {
  clearStageDataSet = {};
  itemDataSet = {};
  shopDataSet = {};
  illustDataSet.clear();
}

namespace {
// A whole number that fits 32 bits, from a double (exact for every such number); none for a
// fraction, infinity or NaN.
std::optional<std::int32_t> WholeNumber(double d) {
  constexpr double lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  if (!std::isfinite(d) || d != std::trunc(d) || d < lo || d > hi) return std::nullopt;
  return static_cast<std::int32_t>(d);
}

// The same from a numeral ("12", "-3", "1.0", "1e2"), with blanks around it allowed.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n";
  const std::size_t from = text.find_first_not_of(blanks);
  if (from == std::string_view::npos) return std::nullopt;
  text = text.substr(from, text.find_last_not_of(blanks) - from + 1);
  const char* last = text.data() + text.size();
  double d = 0;
  auto [end, ec] = std::from_chars(text.data(), last, d);
  return ec == std::errc() && end == last ? WholeNumber(d) : std::nullopt;
}

// A scalar as the stored form holds it, however it was written: 1, 1.0 or "1". None for one
// that is no whole 32-bit number (true, null, 1.5, "x").
std::optional<std::int32_t> WholeNumber(const ojson& value) {
  if (value.is_number()) return WholeNumber(value.get<double>());
  if (value.is_string()) return WholeNumber(std::string_view(value.get_ref<const std::string&>()));
  return std::nullopt;
}

// What kind of number `d` is, when it is no whole 32-bit number.
const char* NumberKind(double d) {
  return std::isfinite(d) && d != std::trunc(d) ? "a fraction" : "a number outside the 32-bit range";
}

// What kind of value stands where a whole number belongs, for a message that must not quote
// the stored text.
std::string KindOf(const ojson& value) {
  if (value.is_boolean()) return "a boolean";
  if (value.is_null()) return "null";
  if (value.is_number()) return NumberKind(value.get<double>());
  if (!value.is_string()) return "a value of another kind";
  constexpr std::string_view blanks = " \t\r\n";
  std::string_view text = value.get_ref<const std::string&>();
  const std::size_t from = text.find_first_not_of(blanks);
  if (from == std::string_view::npos) return "a string that is no number";
  text = text.substr(from, text.find_last_not_of(blanks) - from + 1);
  double d = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec == std::errc::invalid_argument || end != text.data() + text.size()) return "a string that is no number";
  return std::string("a string holding ") + (ec == std::errc() ? NumberKind(d) : "a number outside the 32-bit range");
}

// A key of the stored text for a message: escaped, and cut short when long.
std::string KeyShown(const std::string& key) {
  std::string text = ojson(key).dump(-1, ' ', false, ojson::error_handler_t::replace);
  if (text.size() > 40) text = text.substr(0, 36) + "...\"";
  return text;
}

std::string LeftOut(const std::string& where, const ojson& value) {
  return "user-data: " + where + " is " + KindOf(value) + ", no whole 32-bit number; it was left out";
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The stored form's members, in the order they are read and written.
enum MemberId { kClears, kItems, kShop, kIllusts, kMemberCount };
constexpr const char* kMemberNames[kMemberCount] = {"clearStageDataSet", "itemDataSet", "shopDataSet", "illustDataSet"};

// One member of the stored text that names a member of the progress (exactly or ignoring
// case), as read so far.
struct MemberRead {
  MemberId id = kClears;
  std::string spelling;
  InsertionOrderedMap map;
  std::vector<std::int32_t> list;
  std::unordered_set<std::int32_t> listed;  // each illustration once, as AddIllust keeps it
  std::size_t nextIndex = 0;
  std::vector<std::string> leftOut;
  std::optional<std::string> error;  // a fault of shape: the whole text cannot be read

  bool IsList() const { return id == kIllusts; }
  const char* name() const { return kMemberNames[id]; }
  std::string Where(const std::string& key) const { return "\"" + std::string(name()) + "\"[" + KeyShown(key) + "]"; }
  std::string Where(std::size_t index) const {
    return "\"" + std::string(name()) + "\"[" + std::to_string(index) + "]";
  }

  void Clear() {
    map = {};
    list.clear();
    listed.clear();
    nextIndex = 0;
    leftOut.clear();
    error.reset();
  }

  // An entry whose value is an object or an array: the whole text has another shape.
  void AddContainer(const std::string& key, const char* kind) {
    if (error) return;
    error = "user-data: " + (IsList() ? Where(nextIndex++) : Where(key)) + " must be a number, found " + kind;
  }

  void AddEntry(const std::string& key, const ojson& value) {
    if (error) return;
    if (IsList()) {
      const std::size_t index = nextIndex++;
      if (const std::optional<std::int32_t> entry = WholeNumber(value); !entry) {
        leftOut.push_back(LeftOut(Where(index), value));
      } else if (listed.insert(*entry).second) {
        list.push_back(*entry);
      }
      return;
    }
    const std::optional<std::int32_t> number = WholeNumber(value);
    const std::optional<std::int32_t> entryId = WholeNumber(std::string_view(key));
    if (!entryId)
      leftOut.push_back("user-data: the key " + KeyShown(key) + " of \"" + name() +
                        "\" is not a whole 32-bit number; its entry was left out");
    else if (!number)
      leftOut.push_back(LeftOut(Where(key), value));
    else
      map.Set(*entryId, *number);
  }
};

// Reads the stored text in one pass, without building the whole document: an ordered JSON
// object finds each new key by a linear search, which made reading a large progress
// quadratic. Members and entries are read as the document form read them: a member written
// twice counts as written once, at its first place, with its last value.
class StoredFormReader final : public nlohmann::json_sax<ojson> {
 public:
  enum class Top { Nothing, Null, Object, Other };

  Top top() const { return top_; }
  std::deque<MemberRead>& members() { return members_; }

  bool null() override { return Scalar(nullptr); }
  bool boolean(bool v) override { return Scalar(v); }
  bool number_integer(number_integer_t v) override { return Scalar(v); }
  bool number_unsigned(number_unsigned_t v) override { return Scalar(v); }
  bool number_float(number_float_t v, const string_t&) override { return Scalar(v); }
  bool string(string_t& v) override { return Scalar(std::move(v)); }
  bool binary(binary_t& v) override { return Scalar(ojson::binary(std::move(v))); }
  bool start_object(std::size_t) override { return Open(ojson::object()); }
  bool start_array(std::size_t) override { return Open(ojson::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  bool key(string_t& name) override {
    if (depth_ == 1) {
      current_ = MemberNamed(name);
    } else if (depth_ == 2) {
      entryKey_ = std::move(name);
    }
    return true;
  }

 private:
  bool Reading() const { return current_ && !current_->error; }

  bool Scalar(ojson value) {
    switch (depth_) {
      case 0: top_ = value.is_null() ? Top::Null : Top::Other; break;
      case 1:  // a member's value that is no container: null is an empty member
        if (Reading() && !value.is_null()) current_->error = ShapeError(*current_);
        break;
      case 2:
        if (Reading()) current_->AddEntry(entryKey_, value);
        break;
      default: break;  // inside an entry that is a container, which is a fault already
    }
    return true;
  }

  bool Open(ojson empty) {
    switch (depth_) {
      case 0: top_ = empty.is_object() ? Top::Object : Top::Other; break;
      case 1:
        if (Reading() && empty.is_array() != current_->IsList()) current_->error = ShapeError(*current_);
        break;
      case 2:
        if (Reading()) current_->AddContainer(entryKey_, empty.is_object() ? "an object" : "an array");
        break;
      default: break;
    }
    ++depth_;
    return true;
  }

  bool Close() {
    --depth_;
    if (depth_ == 1) current_ = nullptr;
    return true;
  }

  static std::string ShapeError(const MemberRead& member) {
    return std::string("user-data: member \"") + member.name() + "\" must be " +
           (member.IsList() ? "an array" : "an object");
  }

  // The member read for `name`, started afresh; none when it names no member of the progress.
  MemberRead* MemberNamed(const std::string& name) {
    if (auto found = bySpelling_.find(name); found != bySpelling_.end()) {
      found->second->Clear();
      return found->second;
    }
    for (int id = 0; id < kMemberCount; ++id)
      if (SameIgnoringCase(name, kMemberNames[id])) {
        MemberRead& member = members_.emplace_back();
        member.id = static_cast<MemberId>(id);
        member.spelling = name;
        bySpelling_.emplace(name, &member);
        return &member;
      }
    return nullptr;
  }

  Top top_ = Top::Nothing;
  int depth_ = 0;
  // In the order first seen; a deque, so that the pointers to them stay valid.
  std::deque<MemberRead> members_;
  std::unordered_map<std::string, MemberRead*> bySpelling_;
  MemberRead* current_ = nullptr;
  std::string entryKey_;
};

// The member read for `id`: the one spelt exactly, else the first spelt ignoring case.
MemberRead* Chosen(std::deque<MemberRead>& members, MemberId id) {
  MemberRead* first = nullptr;
  for (MemberRead& member : members) {
    if (member.id != id) continue;
    if (member.spelling == kMemberNames[id]) return &member;
    if (!first) first = &member;
  }
  return first;
}

void AppendNumber(std::string& out, std::int32_t n) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, end);
}

// Written by hand, in one pass: the keys are numbers, so nothing needs escaping.
void AppendMap(std::string& out, const char* name, const InsertionOrderedMap& map) {
  out += '"';
  out += name;
  out += "\":{";
  bool first = true;
  for (const auto& [key, value] : map.entries()) {
    if (!first) out += ',';
    first = false;
    out += '"';
    AppendNumber(out, key);
    out += "\":";
    AppendNumber(out, value);
  }
  out += '}';
}
}  // namespace

std::string UserData::ToString() const {
  std::string out = "{";
  out.reserve(32 + 12 * (clearStageDataSet.size() + itemDataSet.size() + shopDataSet.size()) +
              6 * illustDataSet.size());
  AppendMap(out, kMemberNames[kClears], clearStageDataSet);
  out += ',';
  AppendMap(out, kMemberNames[kItems], itemDataSet);
  out += ',';
  AppendMap(out, kMemberNames[kShop], shopDataSet);
  out += ",\"";
  out += kMemberNames[kIllusts];
  out += "\":[";
  for (std::size_t i = 0; i < illustDataSet.size(); ++i) {
    if (i) out += ',';
    AppendNumber(out, illustDataSet[i]);
  }
  out += "]}";
  return out;
}

void UserData::Save() const { engine::PlayerPrefs().SetString(kPrefsKey, ToString()); }

UserData UserData::Parse(const std::string& text, std::vector<std::string>* leftOut) {
  StoredFormReader reader;
  if (!ojson::sax_parse(text, &reader)) throw UserDataParseError("user-data: the stored text is not JSON");
  if (reader.top() == StoredFormReader::Top::Null)
    throw UserDataParseError("user-data: the stored text is the JSON literal null");
  if (reader.top() != StoredFormReader::Top::Object)
    throw UserDataParseError("user-data: the stored text is not a JSON object");
  MemberRead* chosen[kMemberCount];
  for (int id = 0; id < kMemberCount; ++id) {
    chosen[id] = Chosen(reader.members(), static_cast<MemberId>(id));
    if (chosen[id] && chosen[id]->error) throw UserDataParseError(*chosen[id]->error);
  }
  UserData data;
  std::vector<std::string> skipped;
  for (MemberRead* member : chosen)
    if (member) skipped.insert(skipped.end(), member->leftOut.begin(), member->leftOut.end());
  if (chosen[kClears]) data.clearStageDataSet = std::move(chosen[kClears]->map);
  if (chosen[kItems]) data.itemDataSet = std::move(chosen[kItems]->map);
  if (chosen[kShop]) data.shopDataSet = std::move(chosen[kShop]->map);
  if (chosen[kIllusts]) data.illustDataSet = std::move(chosen[kIllusts]->list);
  if (leftOut) *leftOut = std::move(skipped);
  return data;
}

std::vector<std::string> UserData::Load() {
  auto& prefs = engine::PlayerPrefs();
  if (!prefs.HasKey(kPrefsKey)) {
    Init();
    return {};
  }
  std::vector<std::string> leftOut;
  UserData loaded = Parse(prefs.GetString(kPrefsKey), &leftOut);
  for (const std::string& line : leftOut) engine::LogWarning(line);
  clearStageDataSet = std::move(loaded.clearStageDataSet);
  itemDataSet = std::move(loaded.itemDataSet);
  shopDataSet = std::move(loaded.shopDataSet);
  illustDataSet = std::move(loaded.illustDataSet);
  return leftOut;
}

void UserData::StageClear(std::int32_t stageId, std::int32_t score) {
  std::int32_t value = clearStageDataSet.Has(stageId) && clearStageDataSet.Get(stageId) >= score
                           ? clearStageDataSet.Get(stageId)
                           : score;
  clearStageDataSet.Set(stageId, value);
  Save();
}

void UserData::SetItemData(std::int32_t itemId, std::int32_t count) {
  itemDataSet.Set(itemId, static_cast<std::int32_t>(std::int64_t{itemDataSet.Get(itemId)} + count));
  Save();
}

void UserData::SetShopData(std::int32_t shopId, std::int32_t count) {
  shopDataSet.Set(shopId, static_cast<std::int32_t>(std::int64_t{shopDataSet.Get(shopId)} + count));
  Save();
}

void UserData::AddIllust(std::int32_t illustId) {
  if (hasIllust(illustId)) return;
  illustDataSet.push_back(illustId);
  Save();
}

std::int32_t UserData::GetLastStageId() const {
  std::int32_t last = 0;
  bool any = false;
  for (auto& [key, value] : clearStageDataSet.entries()) {
    if (!any || key > last) last = key;
    any = true;
  }
  return last;
}

std::int32_t UserData::GetLastKnownStageId() const {
  const auto& stages = BaseTable::Stage::GetDictionary();
  std::int32_t last = 0;
  bool any = false;
  for (auto& [key, value] : clearStageDataSet.entries()) {
    if (stages.count(key) == 0 || (any && key <= last)) continue;
    last = key;
    any = true;
  }
  return last;
}

bool UserData::hasIllust(std::int32_t illustId) const {
  return std::find(illustDataSet.begin(), illustDataSet.end(), illustId) != illustDataSet.end();
}
