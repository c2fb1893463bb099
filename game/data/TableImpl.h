/*
 * Loads a table's records on first access and keeps them as a list and an id index that share the
 * same rows. The getters call Load, which takes columns from a TableSource, while CommonLoad takes
 * them from JSON the caller passes. Both end in Read, which converts the cells, checks the ids and
 * installs the result only when no cell was rejected. Read replaces the stored rows last, so a
 * sheet that fails on the way leaves them as they were. The flags and rejections kept alongside
 * let Condition explain an empty table to Get.
 */
#pragma once

// Member definitions of Table<Record>; included only where the tables are instantiated.

#include <array>
#include <exception>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/Table.h"
#include "data/TableCells.h"
#include "engine/core/Log.h"
#include "frame/Debug.h"

namespace BaseTable {

template <class Record>
const typename Table<Record>::List& Table<Record>::GetList() {
  if (!isLoaded) Load(false);
  return list_;
}

template <class Record>
const typename Table<Record>::Map& Table<Record>::GetDictionary() {
  if (!isLoaded) Load(false);
  return map_;
}

// The reference points into the stored index, so it holds until the next install or reset; copy
// the Row to keep its record longer.
template <class Record>
const typename Table<Record>::Row& Table<Record>::Get(std::int32_t id, std::string_view neededBy) {
  const Map& map = GetDictionary();
  if (auto found = map.find(id); found != map.end()) return found->second;
  std::string message = "table \"" + std::string(Record::kTableName) + "\" has no record with id " + std::to_string(id);
  if (!neededBy.empty()) message += " (needed by " + std::string(neededBy) + ")";
  if (map.empty()) message += ": it " + Condition();
  throw MissingRecordError(message);
}

// Quotes just the first rejection and counts the others: three rejected cells give the first one's
// reason and "(and 2 more rejected cells)".
template <class Record>
std::string Table<Record>::Condition() {
  const std::string resource = "the resource \"" + std::string(TableSettings::kResourceName) + "\"";
  if (!isLoaded)
    return "is not loaded because " + resource +
           (loadFailed_ ? " could not be read as this table" : " is not in the asset folder");
  const bool empty = list_.empty();
  if (!rejections_.empty()) {
    std::string text =
        (empty ? "is empty because " : "kept its previous records because ") + RejectionReason(rejections_.front());
    if (const std::size_t more = rejections_.size() - 1; more > 0)
      text += " (and " + std::to_string(more) + " more rejected cell" + (more > 1 ? "s" : "") + ")";
    return text;
  }
  if (empty) return noColumns_ ? "is empty because its sheet has no columns" : "is empty because its sheet has no rows";
  return "has " + std::to_string(list_.size()) + " record" + (list_.size() == 1 ? "" : "s");
}

// Read pairs columns[j] with fields[j] by position, so the columns built from these infos must
// keep this order.
template <class Record>
auto Table<Record>::FieldInfos() {
  static constexpr auto fields = Record::Fields();
  static_assert(fields.size() > 0 && fields[0].name == "id", "a record's first field is its id");
  std::array<detail::FieldInfo, fields.size()> infos{};
  for (std::size_t i = 0; i < fields.size(); ++i) infos[i] = {fields[i].name, fields[i].type()};
  return infos;
}

template <class Record>
void Table<Record>::Load(bool forceReload) {
  if (isLoaded && !forceReload) return;
  TableSource source(Record::kTableName);
  Load(source, forceReload);
}

template <class Record>
void Table<Record>::Load(TableSource& source, bool forceReload) {
  if (isLoaded && !forceReload) return;
  try {
    const detail::SheetDocument* document = source.Document();
    if (!document) {
      // A missing resource is no failure: isLoaded stays as it was, so a table not yet loaded
      // tries again on the next access.
      loadFailed_ = false;
      return;
    }
    Read(detail::DocumentColumns(*document, Record::kTableName, FieldInfos()), forceReload, false);
  } catch (const TableLoadError&) {
    loadFailed_ = true;
    throw;
  }
  // Reached even when Read rejected cells or found no columns, so the getters do not read the same
  // sheet again until a forced reload.
  loadFailed_ = false;
  isLoaded = true;
}

// Returns the parsed rows even when the table is already loaded; without forceReload the stored
// ones then stay untouched. Rejected cells or a sheet without columns give an empty pair.
template <class Record>
std::pair<typename Table<Record>::List, typename Table<Record>::Map> Table<Record>::CommonLoad(
    const nlohmann::ordered_json& jsonObject, bool forceReload) {
  const auto infos = FieldInfos();
  return Read(detail::ReadColumns(detail::FindTable(jsonObject, Record::kTableName), Record::kTableName, infos),
              forceReload, true);
}

template <class Record>
std::pair<typename Table<Record>::List, typename Table<Record>::Map> Table<Record>::Read(
    const std::vector<detail::Column>& columns, bool forceReload, bool answer) {
  static constexpr auto fields = Record::Fields();
  const bool installs = forceReload || !isLoaded;
  if (columns.empty()) {
    if (installs) {
      rejections_.clear();
      noColumns_ = true;
    }
    return {};
  }

  const std::size_t rows = columns.front().size();
  // One block holds every record and each row shares it: a row kept after a reload keeps
  // its record, and a table of many rows costs one allocation instead of one a row.
  auto block = std::make_shared<std::vector<Record>>(rows);
  std::string scratch;
  std::string expected;
  std::vector<RejectedCell> rejected;
  std::exception_ptr fault;
  std::size_t added = rows;  // the rows before the first one rejected or faulted, which the table takes
  for (std::size_t row = 0; row < rows && !fault; ++row) {
    Record& record = (*block)[row];
    for (std::size_t j = 0; j < columns.size(); ++j) {
      const detail::CellContext at{Record::kTableName, columns[j], row};
      const bool scanning = !rejected.empty();
      try {
        const std::string_view cell = detail::CellText(at, scratch);
        const bool read = std::visit([&](auto member) { return detail::ReadCell(at, cell, record.*member, expected); },
                                     fields[j].member);
        if (!read) rejected.push_back({detail::LocationOf(at), std::string(cell), expected});
      } catch (const TableLoadError&) {
        // Past a rejected cell the rows are dropped anyway; the rest of the sheet is read only
        // to name every rejected cell at once, so one edit can fix them all.
        if (scanning) continue;
        fault = std::current_exception();
        break;
      }
    }
    // With 5 rows and the first bad cell in row 2, added becomes 2 and keeps that value, so only
    // the ids of rows 0 and 1 are checked.
    if (added == rows && (fault || !rejected.empty())) added = row;
  }

  // A repeated id among the rows taken is told first, as a row-by-row reading meets it before
  // anything in a later row.
  std::vector<std::int32_t> ids(added);
  for (std::size_t row = 0; row < added; ++row) ids[row] = (*block)[row].id;
  const std::vector<std::size_t> order = detail::IdOrder(ids, Record::kTableName, columns.front());
  if (fault) std::rethrow_exception(fault);

  if (!rejected.empty()) {
    const std::string file(TableSettings::kResourceName);
    const std::string outcome = list_.empty() ? "; the table is left empty" : "; the table keeps its previous records";
    // Debug gets the first cell alone, the engine log gets them all with the outcome. Both must
    // run before the move below empties rejected.
    Debug::LogError(DescribeRejection(file, rejected.front()));
    for (const RejectedCell& cell : rejected) engine::LogError(DescribeRejection(file, cell) + outcome);
    if (installs) {
      rejections_ = std::move(rejected);
      noColumns_ = false;
    }
    return {};
  }

  List list;
  list.reserve(rows);
  // Each row points at one record but owns the whole block, so a single row kept elsewhere holds
  // the memory of all the records.
  for (std::size_t row = 0; row < rows; ++row) list.emplace_back(block, &(*block)[row]);
  std::vector<typename Map::value_type> entries;
  entries.reserve(rows);
  // With no fault or rejection, added equals rows and order speaks for the whole sheet; when it is
  // empty, the rows are indexed as they stand.
  if (order.empty())
    for (const Row& row : list) entries.emplace_back(row->id, row);
  else
    for (std::size_t row : order) entries.emplace_back(list[row]->id, list[row]);
  Map map(std::move(entries));

  if (installs) {
    // CommonLoad needs the flag set here, as it does not pass through Load.
    isLoaded = true;
    rejections_.clear();
    noColumns_ = false;
    // A load keeps no copy of what it installs: with many rows, copying the index costs as much
    // as building it.
    if (!answer) {
      list_ = std::move(list);
      map_ = std::move(map);
      return {};
    }
    list_ = list;
    map_ = map;
  }
  return {std::move(list), std::move(map)};
}

// The callback is not called; the outcome goes to OnError, which logs and does not throw.
template <class Record>
void Table<Record>::LoadFromGoogle(LoadedCallback, bool) {
  OnError(std::runtime_error(std::string(Record::kTableName) + ": reading sheet " + sheetID + " of spreadsheet " +
                             spreadSheetID + " is not available offline"));
}

template <class Record>
void Table<Record>::Write(const std::string&, WriteCallback) {
  OnError(std::runtime_error(std::string(Record::kTableName) + ": writing sheet " + sheetID + " of spreadsheet " +
                             spreadSheetID + " is not available offline"));
}

template <class Record>
void Table<Record>::OnError(const std::exception& e) {
  Debug::LogError(e.what());
}

// Returns the table to its state before any load, so the next getter reads the source again.
template <class Record>
void Table<Record>::ResetForTests() {
  list_.clear();
  map_.clear();
  isLoaded = false;
  rejections_.clear();
  noColumns_ = false;
  loadFailed_ = false;
}

}  // namespace BaseTable
