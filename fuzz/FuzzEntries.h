#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

// The readers of outside input, each driven by one function that takes raw bytes. The fuzz
// targets call them with generated inputs, and the corpus test replays every stored input
// through the same functions, so a crash found once stays fixed.
//
// An entry function returns normally when the reader handled the bytes as it promises
// (accepted them, or refused them with its documented error). A broken promise of the reader
// (a round trip that changes the data, an exception it never announces) escapes as an
// exception; a memory fault or undefined behaviour is left to the sanitizers.
namespace fuzzing {

using Bytes = std::span<const std::uint8_t>;

// A reader kept its documented error contract but broke another of its promises.
class BrokenPromise : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The preferences file: engine::Prefs::Load on a file holding the bytes.
void ReadPrefs(Bytes bytes);
// The stored progress text: UserData::Parse, and its output read back.
void ReadUserData(Bytes bytes);
// The table resource: parsed as "BaseTable", each of the seven tables built from it, and
// the cross-table checks run on what was installed.
void ReadTables(Bytes bytes);
// Script lines played on a fresh headless game (see ScriptBudget in the source for the limits
// that keep one input short). Needs the built asset folder, from ScriptAssetDir.
void RunScript(Bytes bytes);
// An image file named .png: the image codec's Decode.
void DecodeImage(Bytes bytes);
// A sprite atlas description cutting a small generated sheet: ResourceStore::LoadAtlas.
void ReadAtlas(Bytes bytes);
// A sprite's border file beside a small generated sprite: ResourceStore::LoadSprite, and the
// accepted borders sliced.
void ReadSpriteBorders(Bytes bytes);
// The saved window geometry (window.json): ParseWindowState, and what it accepts written and
// read back.
void ReadWindowState(Bytes bytes);
// The user's folders file (user-dirs.dirs): ParsePicturesDir with a home folder.
void ReadUserDirs(Bytes bytes);
// The analytics file as a crash or a full disk may leave it: engine::CutTornLastLine through the
// descriptor the analytics service appends with, which must leave the file's whole lines alone.
void RepairAnalytics(Bytes bytes);

// $VEYRIN_FUZZ_ASSETS when set, else the asset folder of the build.
std::filesystem::path ScriptAssetDir();

struct Target {
  std::string_view name;  // also the folder of its inputs under fuzz/corpus
  void (*run)(Bytes);
};
const std::vector<Target>& Targets();

}  // namespace fuzzing
