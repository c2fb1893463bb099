#pragma once

#include <stdexcept>
#include <string>

namespace BaseTable {

// Where in the table resource a fault lies; -1 and empty mean "not about one".
struct TableLocation {
  std::string table{};
  int column = -1;
  std::string header{};
  int row = -1;
};

// A table resource that cannot be read as the game's tables. The message names the file,
// the table, the column (index and header), the row where it applies, and what was expected.
class TableLoadError : public std::runtime_error {
 public:
  TableLoadError(std::string file, TableLocation where, std::string expected);

  const std::string& file() const { return file_; }
  const TableLocation& where() const { return where_; }
  const std::string& expected() const { return expected_; }

 private:
  std::string file_;
  TableLocation where_;
  std::string expected_;
};

// "BaseTable: table "Stage", column 3 "level:int", row 7"; columns and rows count from 0,
// as in the resource's arrays.
std::string DescribeLocation(const std::string& file, const TableLocation& where);

// A cell that its column's type does not read. Unlike a TableLoadError it throws nothing: the
// load leaves the table as it was, and the table remembers the cell to say why.
struct RejectedCell {
  TableLocation where;
  std::string text;      // the cell as written
  std::string expected;  // what the column reads, e.g. "a 32-bit integer"
};

// "BaseTable: table "Stage", column 8 "time:int", row 14: expected a 32-bit integer, got "forty"".
std::string DescribeRejection(const std::string& file, const RejectedCell& cell);
// "row 14 of column 8 "time:int" holds "forty", not a 32-bit integer", for saying why a table is empty.
std::string RejectionReason(const RejectedCell& cell);

// A record that the game asked for by id and its table does not hold.
class MissingRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace BaseTable
