#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/IdIndex.h"
#include "data/TableLoadError.h"
#include "data/TableReader.h"
#include "data/TableSettings.h"

namespace BaseTable {

namespace detail {
class SheetDocument;
struct Column;
}  // namespace detail

// The table resource, read and parsed at most once however many tables load from it.
class TableSource {
 public:
  // With `table`, only that member of "jsonObject" is built (the others are parsed, not kept).
  explicit TableSource(std::optional<std::string_view> table = std::nullopt);
  ~TableSource();
  TableSource(const TableSource&) = delete;
  TableSource& operator=(const TableSource&) = delete;

  // The resource's "jsonObject"; null when the resource is missing. The first call reads and
  // parses it; a fault throws its TableLoadError then and again at every later call, as
  // reading it again would.
  const detail::SheetDocument* Document();

 private:
  std::optional<std::string_view> table_;
  bool read_ = false;
  std::unique_ptr<detail::SheetDocument> document_;
  std::optional<TableLoadError> error_;
};

// The order matches the alternatives of Field::member.
enum class CellType { Int, Text, Bool, IntList };

// One field of a record, in declaration order: the n-th column of the sheet fills the n-th field.
template <class Record>
struct Field {
  std::string_view name;
  std::variant<std::int32_t Record::*, std::string Record::*, bool Record::*, std::vector<std::int32_t> Record::*>
      member;

  constexpr CellType type() const { return static_cast<CellType>(member.index()); }
};

// The class-wide state and loading shared by every table. A record derives from
// Table<Record> and provides kTableName (its member in "jsonObject") and Fields().
// Rows are shared: a record taken from the containers stays valid after a reload.
template <class Record>
class Table {
 public:
  using Row = std::shared_ptr<const Record>;
  using List = std::vector<Row>;
  using Map = IdIndex<Row>;
  using LoadedCallback = std::function<void(const List&, const Map&)>;
  using WriteCallback = std::function<void(const std::string&)>;

  // Loads first when not loaded yet; always the same container.
  static const List& GetList();
  static const Map& GetDictionary();

  // The record with `id`, loading first like GetDictionary. A missing record throws
  // MissingRecordError naming the table, the id, `neededBy` (what wanted it) when given,
  // and, when the table is empty, why.
  static const Row& Get(std::int32_t id, std::string_view neededBy = {});

  // Reads the resource and installs its table. A missing resource leaves the table not
  // loaded; a rejected cell leaves the previous contents but marks it loaded. Structural
  // faults throw TableLoadError.
  static void Load(bool forceReload = false);
  // The same from a source that other tables may share, so that the resource is parsed once.
  static void Load(TableSource& source, bool forceReload = false);

  // Builds the table from the resource's "jsonObject"; installs it when forced or not loaded
  // yet. A rejected cell gives an empty result and changes nothing; every rejected cell is
  // logged, and remembered when the load was to install.
  static std::pair<List, Map> CommonLoad(const nlohmann::ordered_json& jsonObject, bool forceReload);

  static bool IsLoaded() { return isLoaded; }
  // The cells the last installing load rejected, in sheet order; empty after a clean one.
  static const std::vector<RejectedCell>& Rejections() { return rejections_; }
  // Whether the last Load threw a TableLoadError (the table then stays as it was).
  static bool LoadFailed() { return loadFailed_; }
  // The table's state as the end of a sentence about it: "has 15 records", "is empty
  // because row 14 of column 8 "time:int" holds "forty", not a 32-bit integer", "is not
  // loaded because …". Loads nothing.
  static std::string Condition();

  // The online sheet is for authoring tools; the game never reaches it.
  static void LoadFromGoogle(LoadedCallback onLoaded, bool updateCurrentData);
  static void Write(const std::string& data, WriteCallback onWriteCallback);
  static void OnError(const std::exception& e);

  static void ResetForTests();

 protected:
  static inline List list_;
  static inline Map map_;

 private:
  // CommonLoad's work; `answer` false returns nothing, so that an installing load moves its
  // containers in place instead of copying them.
  static std::pair<List, Map> Read(const std::vector<detail::Column>& columns, bool forceReload, bool answer);
  // The fields' names and cell types, for checking the headers.
  static auto FieldInfos();

  static inline bool isLoaded = false;
  static inline std::vector<RejectedCell> rejections_;
  static inline bool noColumns_ = false;
  static inline bool loadFailed_ = false;
  static inline const std::string spreadSheetID{TableSettings::kSpreadSheetId};
  static inline const std::string sheetID{TableSettings::SheetIdOf(Record::kTableName)};
};

// Loads the seven tables from one reading of the resource, in the order Card, Chapter,
// Gallery, Illust, Item, Shop, Stage, each as its own Load would; the first TableLoadError
// stops it and leaves the later tables untouched.
void LoadAll(bool forceReload = false);

}  // namespace BaseTable
