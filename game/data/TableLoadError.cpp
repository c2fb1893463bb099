#include "data/TableLoadError.h"

namespace BaseTable {

std::string DescribeLocation(const std::string& file, const TableLocation& where) {
  std::string text = file;
  if (!where.table.empty()) text += ": table \"" + where.table + "\"";
  if (where.column >= 0) text += ", column " + std::to_string(where.column) + " \"" + where.header + "\"";
  if (where.row >= 0) text += ", row " + std::to_string(where.row);
  return text;
}

TableLoadError::TableLoadError(std::string file, TableLocation where, std::string expected)
    : std::runtime_error(DescribeLocation(file, where) + ": " + expected),
      file_(std::move(file)),
      where_(std::move(where)),
      expected_(std::move(expected)) {}

}  // namespace BaseTable
