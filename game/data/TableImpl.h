#pragma once

// Member definitions of Table<Record>; included only where the tables are instantiated.

#include <array>
#include <stdexcept>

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

template <class Record>
const typename Table<Record>::Row& Table<Record>::Get(std::int32_t id, std::string_view neededBy) {
  const Map& map = GetDictionary();
  if (auto found = map.find(id); found != map.end()) return found->second;
  std::string message = "table \"" + std::string(Record::kTableName) + "\" has no record with id " + std::to_string(id);
  if (!neededBy.empty()) message += " (needed by " + std::string(neededBy) + ")";
  if (map.empty()) message += ": it " + Condition();
  throw MissingRecordError(message);
}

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
    const nlohmann::ordered_json* jsonObject = source.JsonObject();
    if (!jsonObject) {
      loadFailed_ = false;
      return;
    }
    Read(*jsonObject, forceReload, false);
  } catch (const TableLoadError&) {
    loadFailed_ = true;
    throw;
  }
  loadFailed_ = false;
  isLoaded = true;
}

template <class Record>
std::pair<typename Table<Record>::List, typename Table<Record>::Map> Table<Record>::CommonLoad(
    const nlohmann::ordered_json& jsonObject, bool forceReload) {
  return Read(jsonObject, forceReload, true);
}

template <class Record>
std::pair<typename Table<Record>::List, typename Table<Record>::Map> Table<Record>::Read(
    const nlohmann::ordered_json& jsonObject, bool forceReload, bool answer) {
  static constexpr auto fields = Record::Fields();
  static_assert(fields.size() > 0 && fields[0].name == "id", "a record's first field is its id");
  std::array<detail::FieldInfo, fields.size()> infos{};
  for (std::size_t i = 0; i < fields.size(); ++i) infos[i] = {fields[i].name, fields[i].type()};
  const bool installs = forceReload || !isLoaded;

  List list;
  Map map;
  const nlohmann::ordered_json& table = detail::FindTable(jsonObject, Record::kTableName);
  const std::vector<detail::Column> columns = detail::ReadColumns(table, Record::kTableName, infos);
  if (columns.empty()) {
    if (installs) {
      rejections_.clear();
      noColumns_ = true;
    }
    return {};
  }

  const std::size_t rows = columns.front().cells->size();
  list.reserve(rows);
  std::string scratch;
  std::string expected;
  std::vector<RejectedCell> rejected;
  for (std::size_t row = 0; row < rows; ++row) {
    auto record = std::make_shared<Record>();
    for (std::size_t j = 0; j < columns.size(); ++j) {
      const detail::CellContext at{Record::kTableName, columns[j], row};
      const bool scanning = !rejected.empty();
      try {
        const std::string& cell = detail::CellText(at, scratch);
        const bool read = std::visit(
            [&](auto member) { return detail::ReadCell(at, cell, (*record).*member, expected); }, fields[j].member);
        if (!read) rejected.push_back({detail::LocationOf(at), cell, expected});
      } catch (const TableLoadError&) {
        // Past a rejected cell the rows are dropped anyway; the rest of the sheet is read only
        // to name every rejected cell at once, so one edit can fix them all.
        if (!scanning) throw;
      }
    }
    if (!rejected.empty()) continue;
    if (!map.emplace(record->id, record).second) {
      std::size_t first = 0;
      while (list[first]->id != record->id) ++first;
      detail::ThrowDuplicateId(Record::kTableName, columns.front(), row, first, record->id);
    }
    list.push_back(std::move(record));
  }

  if (!rejected.empty()) {
    const std::string file(TableSettings::kResourceName);
    const std::string outcome = list_.empty() ? "; the table is left empty" : "; the table keeps its previous records";
    Debug::LogError(DescribeRejection(file, rejected.front()));
    for (const RejectedCell& cell : rejected) engine::LogError(DescribeRejection(file, cell) + outcome);
    if (installs) {
      rejections_ = std::move(rejected);
      noColumns_ = false;
    }
    return {};
  }

  if (installs) {
    isLoaded = true;
    rejections_.clear();
    noColumns_ = false;
    // A load keeps no copy of what it installs: with many rows, copying the map costs as much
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
