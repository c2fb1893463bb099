#include "data/TableLoadError.h"

namespace BaseTable {

namespace {
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A rejected cell as a message shows it: whole when short, else its start and its length, so
// that a runaway cell cannot flood the output.
std::string ShownCell(const std::string& text) {
  constexpr std::size_t kLongest = 80;
  if (text.size() <= kLongest) return Quoted(text);
  std::size_t cut = kLongest - 3;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // a whole character
  return "\"" + text.substr(0, cut) + "…\" (" + std::to_string(text.size()) + " bytes)";
}
}  // namespace

std::string DescribeLocation(const std::string& file, const TableLocation& where) {
  std::string text = file;
  if (!where.table.empty()) text += ": table " + Quoted(where.table);
  // Index 0 is a real column or row, so only a negative one leaves its part out.
  if (where.column >= 0) text += ", column " + std::to_string(where.column) + " " + Quoted(where.header);
  if (where.row >= 0) text += ", row " + std::to_string(where.row);
  return text;
}

// The base class is initialised before the members, so the message is built while `file` and
// `where` are still whole.
TableLoadError::TableLoadError(std::string file, TableLocation where, std::string expected)
    : std::runtime_error(DescribeLocation(file, where) + ": " + expected),
      file_(std::move(file)),
      where_(std::move(where)),
      expected_(std::move(expected)) {}

std::string DescribeRejection(const std::string& file, const RejectedCell& cell) {
  return DescribeLocation(file, cell.where) + ": expected " + cell.expected + ", got " + ShownCell(cell.text);
}

std::string RejectionReason(const RejectedCell& cell) {
  return "row " + std::to_string(cell.where.row) + " of column " + std::to_string(cell.where.column) + " " +
         Quoted(cell.where.header) + " holds " + ShownCell(cell.text) + ", not " + cell.expected;
}

}  // namespace BaseTable
