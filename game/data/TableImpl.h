#pragma once

// Member definitions of Table<Record>; included only where the tables are instantiated.

#include <array>
#include <stdexcept>

#include "data/Table.h"
#include "data/TableCells.h"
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
void Table<Record>::Load(bool forceReload) {
  if (isLoaded && !forceReload) return;
  std::optional<std::string> text = reader.Read(TableSettings::kResourceName);
  if (!text) return;
  const nlohmann::ordered_json jsonObject =
      detail::ReadJsonObject(*text, TableSettings::kResourceName, Record::kTableName);
  CommonLoad(jsonObject, forceReload);
  isLoaded = true;
}

template <class Record>
std::pair<typename Table<Record>::List, typename Table<Record>::Map> Table<Record>::CommonLoad(
    const nlohmann::ordered_json& jsonObject, bool forceReload) {
  static constexpr auto fields = Record::Fields();
  static_assert(fields.size() > 0 && fields[0].name == "id", "a record's first field is its id");
  std::array<detail::FieldInfo, fields.size()> infos{};
  for (std::size_t i = 0; i < fields.size(); ++i) infos[i] = {fields[i].name, fields[i].type()};

  List list;
  Map map;
  const nlohmann::ordered_json& table = detail::FindTable(jsonObject, Record::kTableName);
  const std::vector<detail::Column> columns = detail::ReadColumns(table, Record::kTableName, infos);
  if (columns.empty()) return {};

  const std::size_t rows = columns.front().cells->size();
  list.reserve(rows);
  std::string scratch;
  std::string rejection;
  for (std::size_t row = 0; row < rows; ++row) {
    auto record = std::make_shared<Record>();
    for (std::size_t j = 0; j < columns.size(); ++j) {
      const detail::CellContext at{Record::kTableName, columns[j], row};
      const std::string& cell = detail::CellText(at, scratch);
      const bool read = std::visit(
          [&](auto member) { return detail::ReadCell(at, cell, (*record).*member, rejection); }, fields[j].member);
      if (!read) {
        Debug::LogError(rejection);
        return {};
      }
    }
    if (!map.emplace(record->id, record).second) {
      std::size_t first = 0;
      while (list[first]->id != record->id) ++first;
      detail::ThrowDuplicateId(Record::kTableName, columns.front(), row, first, record->id);
    }
    list.push_back(std::move(record));
  }

  if (forceReload || !isLoaded) {
    list_ = list;
    map_ = map;
    isLoaded = true;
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
}

}  // namespace BaseTable
