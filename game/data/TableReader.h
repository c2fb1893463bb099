#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace BaseTable {

// Fetches the stored table resource from the current engine's asset store.
class TableReader {
 public:
  // The resource's JSON text, decoded first when TableSettings::useBase64 is on; nothing
  // when the resource is missing. Bad Base64 throws TableLoadError naming the file.
  std::optional<std::string> Read(std::string_view name) const;
};

// Standard Base64 (with "=" padding; line breaks and other white space are skipped).
std::string DecodeBase64(std::string_view text, std::string_view file);

}  // namespace BaseTable
