#include "data/UserData.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using ojson = nlohmann::ordered_json;

const InsertionOrderedMap::Entry* InsertionOrderedMap::Find(std::int32_t key) const {
  for (auto& e : entries_)
    if (e.first == key) return &e;
  return nullptr;
}

void InsertionOrderedMap::Set(std::int32_t key, std::int32_t value) {
  for (auto& e : entries_)
    if (e.first == key) {
      e.second = value;
      return;
    }
  entries_.emplace_back(key, value);
}

void UserData::Init() {
  clearStageDataSet = {};
  itemDataSet = {};
  shopDataSet = {};
  illustDataSet.clear();
}

namespace {
ojson MapToJson(const InsertionOrderedMap& map) {
  ojson out = ojson::object();
  for (auto& [key, value] : map.entries()) out[std::to_string(key)] = value;
  return out;
}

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

// A number as the stored form holds it, however it was written: 1, 1.0 or "1". None for a
// value that is a scalar but no whole 32-bit number; an object or array is another shape.
std::optional<std::int32_t> WholeNumber(const ojson& value, const std::string& where) {
  if (value.is_structured())
    throw UserDataParseError("user-data: " + where + " must be a number, found " + value.dump());
  if (value.is_number()) return WholeNumber(value.get<double>());
  if (value.is_string()) return WholeNumber(std::string_view(value.get_ref<const std::string&>()));
  return std::nullopt;  // true, false or null
}

std::string LeftOut(const std::string& where, const ojson& value) {
  return "user-data: " + where + " is " + value.dump() + ", not a whole 32-bit number; it was left out";
}

InsertionOrderedMap MapFromJson(const ojson& value, const std::string& member, std::vector<std::string>& leftOut) {
  InsertionOrderedMap map;
  if (value.is_null()) return map;
  if (!value.is_object()) throw UserDataParseError("user-data: member \"" + member + "\" must be an object");
  for (auto& [name, v] : value.items()) {
    const std::string where = "\"" + member + "\"[" + ojson(name).dump() + "]";
    const std::optional<std::int32_t> number = WholeNumber(v, where);
    const std::optional<std::int32_t> key = WholeNumber(std::string_view(name));
    if (!key) {
      leftOut.push_back("user-data: the key " + ojson(name).dump() + " of \"" + member +
                        "\" is not a whole 32-bit number; its entry was left out");
    } else if (!number) {
      leftOut.push_back(LeftOut(where, v));
    } else {
      map.Set(*key, *number);
    }
  }
  return map;
}

std::vector<std::int32_t> ListFromJson(const ojson& value, const std::string& member,
                                       std::vector<std::string>& leftOut) {
  std::vector<std::int32_t> list;
  if (value.is_null()) return list;
  if (!value.is_array()) throw UserDataParseError("user-data: member \"" + member + "\" must be an array");
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string where = "\"" + member + "\"[" + std::to_string(i) + "]";
    const std::optional<std::int32_t> id = WholeNumber(value[i], where);
    if (!id)
      leftOut.push_back(LeftOut(where, value[i]));
    else if (std::find(list.begin(), list.end(), *id) == list.end())  // each id once, as AddIllust keeps it
      list.push_back(*id);
  }
  return list;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

const ojson* Member(const ojson& doc, const std::string& name) {
  if (auto it = doc.find(name); it != doc.end()) return &*it;
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (SameIgnoringCase(it.key(), name)) return &*it;
  return nullptr;
}
}  // namespace

std::string UserData::ToString() const {
  ojson doc = ojson::object();
  doc["clearStageDataSet"] = MapToJson(clearStageDataSet);
  doc["itemDataSet"] = MapToJson(itemDataSet);
  doc["shopDataSet"] = MapToJson(shopDataSet);
  doc["illustDataSet"] = illustDataSet;
  return doc.dump();
}

void UserData::Save() const { engine::PlayerPrefs().SetString(kPrefsKey, ToString()); }

UserData UserData::Parse(const std::string& text, std::vector<std::string>* leftOut) {
  ojson doc = ojson::parse(text, nullptr, false);
  if (doc.is_discarded()) throw UserDataParseError("user-data: the stored text is not JSON");
  if (doc.is_null()) throw UserDataParseError("user-data: the stored text is the JSON literal null");
  if (!doc.is_object()) throw UserDataParseError("user-data: the stored text is not a JSON object");
  std::vector<std::string> skipped;
  UserData data;
  auto readMap = [&](const char* name) {
    const ojson* m = Member(doc, name);
    return m ? MapFromJson(*m, name, skipped) : InsertionOrderedMap{};
  };
  data.clearStageDataSet = readMap("clearStageDataSet");
  data.itemDataSet = readMap("itemDataSet");
  data.shopDataSet = readMap("shopDataSet");
  if (const ojson* m = Member(doc, "illustDataSet")) data.illustDataSet = ListFromJson(*m, "illustDataSet", skipped);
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

bool UserData::hasIllust(std::int32_t illustId) const {
  return std::find(illustDataSet.begin(), illustDataSet.end(), illustId) != illustDataSet.end();
}
