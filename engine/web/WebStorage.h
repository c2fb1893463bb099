#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/SafeFile.h"

namespace engine {

// The preferences between visits live in the page's localStorage, one entry per key holding
// the value's stored form: a string as it is (so "user-data" reads exactly as in prefs.json),
// an integer in decimal, any other value as its JSON. The entry kStorageTypesKey names the keys whose
// value is not a string, so they read back as what they were.
inline constexpr const char* kStorageTypesKey = "veyrin.prefs-types";

// Counts the writes of the preferences, so a tab can tell another tab wrote them since it read.
inline constexpr const char* kStorageGenerationKey = "veyrin.prefs-generation";

// Values nested deeper than this are not the game's, as in the desktop's preferences file.
inline constexpr int kStorageMaxDepth = 200;

// Writes the preferences file `file` (in the page's memory file system) from localStorage, for
// Prefs::Load to read as on the desktop. Without entries it writes nothing: a first visit.
// Entries are read one by one, and one that cannot be read as its stored type (not valid JSON,
// nested deeper than kStorageMaxDepth, a lone UTF-16 surrogate) is kept as a string under the
// first free "<key>.corrupt", "<key>.corrupt.1", ..., with a warning; the rest read as usual.
// A string with a lone surrogate is kept as its JSON (the surrogate escaped), its only lossless
// UTF-8 form. Nothing recurses once per level of a value.
void RestorePrefsFromStorage(const std::filesystem::path& file);

// A Prefs file writer that mirrors each write into localStorage (and the memory file system).
// A full quota answers "no space left" as a full disk does, so the game says so the same way.
// Only the tab that plays writes (see WebTabs.h), and only over what it read: when another tab
// wrote since (the generation stored is not the one this tab read or last wrote), the write is
// refused, nothing is stored, and this tab shows the notice that the game is open elsewhere.
std::optional<FileWriteError> WritePrefsToStorage(const std::filesystem::path& file, std::string_view text);

}  // namespace engine
