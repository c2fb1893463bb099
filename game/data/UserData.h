#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A map that keeps its entries in insertion order; replacing a value keeps its place. Keys are
// found through an index, so that filling it stays linear however many entries it holds.
class InsertionOrderedMap {
 public:
  using Entry = std::pair<std::int32_t, std::int32_t>;
  bool Has(std::int32_t key) const { return Find(key) != nullptr; }
  // 0 when the key has no entry.
  std::int32_t Get(std::int32_t key) const {
    const Entry* e = Find(key);
    return e ? e->second : 0;
  }
  void Set(std::int32_t key, std::int32_t value);
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }
  bool operator==(const InsertionOrderedMap& other) const { return entries_ == other.entries_; }

 private:
  const Entry* Find(std::int32_t key) const;
  std::vector<Entry> entries_;
  std::unordered_map<std::int32_t, std::size_t> index_;  // key -> its place in entries_
};

// The stored progress under "user-data" could not be read.
class UserDataParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The player's progress, written through to the preferences store on every change. It keeps
// every entry it read, also those naming ids the tables no longer have (after a table update
// removed a stage, say): they are written back as they were, but play looks only at the ids
// its tables know.
class UserData {
 public:
  static constexpr const char* kPrefsKey = "user-data";

  InsertionOrderedMap clearStageDataSet;
  InsertionOrderedMap itemDataSet;
  InsertionOrderedMap shopDataSet;
  std::vector<std::int32_t> illustDataSet;

  void Init();
  void Save() const;
  // Reads the stored form (see Parse) and logs each entry left out. Throws UserDataParseError
  // when it cannot be read at all. Does not save. Returns the entries left out, one line each.
  std::vector<std::string> Load();
  void StageClear(std::int32_t stageId, std::int32_t score);
  void SetItemData(std::int32_t itemId, std::int32_t count);
  void SetShopData(std::int32_t shopId, std::int32_t count);
  void AddIllust(std::int32_t illustId);
  // The highest stored stage id, known to the Stage table or not; 0 when none is stored.
  std::int32_t GetLastStageId() const;
  // The highest cleared stage the Stage table has; 0 when none is. What play goes by.
  std::int32_t GetLastKnownStageId() const;
  std::int32_t GetStageClearData(std::int32_t stageId) const { return clearStageDataSet.Get(stageId); }
  std::int32_t GetItemCount(std::int32_t itemId) const { return itemDataSet.Get(itemId); }
  std::int32_t GetShopData(std::int32_t shopId) const { return shopDataSet.Get(shopId); }
  bool hasIllust(std::int32_t illustId) const;
  // The compact JSON that Save writes.
  std::string ToString() const;

  // Parses a stored text into a new object, as leniently as the text allows: members in any
  // order, names matched exactly, then ignoring case; missing ones empty, unknown ones
  // ignored; numbers and ids written as 1, 1.0 or "1". An entry whose key or value is no whole
  // 32-bit number (1.5, "x", true, 1e20) is left out and described in `leftOut`, so one odd
  // entry does not cost the rest; a message names the entry and the kind of value, never the
  // text. Throws UserDataParseError when the text is not JSON, is
  // null, or has another shape (a map that is no object, an object where a number belongs).
  static UserData Parse(const std::string& text, std::vector<std::string>* leftOut = nullptr);
};
