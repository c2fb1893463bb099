#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace simplayer {

// A fault in the table file, naming the file and what is wrong with it.
class TableFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The columns of one `Stage` row that decide its difficulty.
struct StageRow {
  int id = 0;
  int groupId = 0;
  int level = 0;
  int time = 0;
  int lookTime = 0;
};

// The Stage table of a table file's text. The game reads columns by position, not by header,
// and so does this: 0 id, 1 groupId, 4 level, 8 time, 9 lookTime. `file` only names the
// source in errors.
std::vector<StageRow> ReadStages(const std::string& text, const std::string& file);

// The text with the Stage table's `level` and `time` cells set from `rows` (matched by
// position, so `rows` must be as ReadStages gave them, in order), everything else byte for
// byte as it was: whitespace, the other columns, the other tables. Only the text inside
// each changed cell's quotes is rewritten, so the file keeps whatever layout its editors use.
std::string WriteLevelAndTime(const std::string& text, const std::vector<StageRow>& rows, const std::string& file);

std::string ReadTextFile(const std::filesystem::path& path);
// Replaces the file through a temporary beside it, so a failed write never leaves half a table.
void WriteTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace simplayer
