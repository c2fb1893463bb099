#include "data/UserData.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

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

std::int32_t ToInt32(const ojson& value, const std::string& where) {
  if (!value.is_number_integer())
    throw UserDataParseError("user-data: " + where + " must be an integer, found " + value.dump());
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  if (value.is_number_unsigned() ? value.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)
                                 : value.get<std::int64_t>() < lo || value.get<std::int64_t>() > hi)
    throw UserDataParseError("user-data: " + where + " does not fit 32 bits: " + value.dump());
  return static_cast<std::int32_t>(value.get<std::int64_t>());
}

InsertionOrderedMap MapFromJson(const ojson& value, const std::string& member) {
  InsertionOrderedMap map;
  if (value.is_null()) return map;
  if (!value.is_object()) throw UserDataParseError("user-data: member \"" + member + "\" must be an object");
  for (auto& [name, v] : value.items()) {
    std::int32_t key = 0;
    const char* first = name.data();
    const char* last = first + name.size();
    auto [end, ec] = std::from_chars(first, last, key);
    if (ec != std::errc() || end != last)
      throw UserDataParseError("user-data: key \"" + name + "\" of \"" + member + "\" is not a 32-bit integer");
    map.Set(key, ToInt32(v, "\"" + member + "\"[\"" + name + "\"]"));
  }
  return map;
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

UserData UserData::Parse(const std::string& text) {
  ojson doc = ojson::parse(text, nullptr, false);
  if (doc.is_discarded()) throw UserDataParseError("user-data: the stored text is not JSON");
  if (doc.is_null()) throw UserDataParseError("user-data: the stored text is the JSON literal null");
  if (!doc.is_object()) throw UserDataParseError("user-data: the stored text is not a JSON object");
  UserData data;
  if (const ojson* m = Member(doc, "clearStageDataSet")) data.clearStageDataSet = MapFromJson(*m, "clearStageDataSet");
  if (const ojson* m = Member(doc, "itemDataSet")) data.itemDataSet = MapFromJson(*m, "itemDataSet");
  if (const ojson* m = Member(doc, "shopDataSet")) data.shopDataSet = MapFromJson(*m, "shopDataSet");
  if (const ojson* m = Member(doc, "illustDataSet"); m && !m->is_null()) {
    if (!m->is_array()) throw UserDataParseError("user-data: member \"illustDataSet\" must be an array");
    for (std::size_t i = 0; i < m->size(); ++i)
      data.illustDataSet.push_back(ToInt32((*m)[i], "\"illustDataSet\"[" + std::to_string(i) + "]"));
  }
  return data;
}

void UserData::Load() {
  auto& prefs = engine::PlayerPrefs();
  if (!prefs.HasKey(kPrefsKey)) {
    Init();
    return;
  }
  UserData loaded = Parse(prefs.GetString(kPrefsKey));
  clearStageDataSet = std::move(loaded.clearStageDataSet);
  itemDataSet = std::move(loaded.itemDataSet);
  shopDataSet = std::move(loaded.shopDataSet);
  illustDataSet = std::move(loaded.illustDataSet);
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
