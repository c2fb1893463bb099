/*
 * Fetches a resource's text by name from the engine's asset store and, while the Base64 setting is
 * on, decodes it before handing it back.
 */
#include "data/TableReader.h"

#include "data/TableLoadError.h"
#include "data/TableSettings.h"
#include "engine/core/Engine.h"
#include "services/Base64.h"

namespace BaseTable {

std::string DecodeBase64(std::string_view text, std::string_view file) {
  base64::Decoded decoded = base64::TryDecode(text, true);
  // The empty location makes the message name the file alone, with no table or column.
  if (!decoded.fault.empty()) throw TableLoadError(std::string(file), {}, "expected Base64 text, " + decoded.fault);
  return std::string(decoded.bytes.begin(), decoded.bytes.end());
}

std::optional<std::string> TableReader::Read(std::string_view name) const {
  std::optional<std::string> text = engine::Resources().LoadText(name);
  if (!text || !TableSettings::useBase64) return text;
  return DecodeBase64(*text, name);
}

}  // namespace BaseTable
