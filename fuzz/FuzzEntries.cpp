/*
 * Feeds raw bytes to the game's readers of outside input, one function per reader, and checks what
 * comes back. Readers that work on files find the bytes in a scratch folder emptied beforehand;
 * the others take them directly. A documented refusal ends the run early, while accepted input is
 * checked further: written and read again, held to bounds, or compared between two readers. A
 * failed Expect throws BrokenPromise, but a difference between the two table readers prints both
 * sides and aborts. Targets gives each function the name it is chosen by.
 */
#include "FuzzEntries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameApp.h"
#include "ScriptRunner.h"
#include "UserFolders.h"
#include "WindowState.h"
#include "data/BaseTable.h"
#include "data/DataCheck.h"
#include "data/SheetDocument.h"
#include "data/TableCells.h"
#include "data/TableReader.h"
#include "data/UserData.h"
#include "engine/core/Engine.h"
#include "engine/core/Graphics.h"
#include "engine/core/Prefs.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/SafeFile.h"
#include "engine/core/ui/NineSlice.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/sdl/SdlCodec.h"
#include "engine/services/Analytics.h"
#include "scenes/GameScenes.h"

namespace fuzzing {

namespace fs = std::filesystem;

namespace {

// The length is passed along, so zero bytes inside the input are kept.
std::string AsText(Bytes bytes) { return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }

// One scratch folder per process, emptied before each input so that no input sees what an
// earlier one left (a moved-aside preferences file, a written screenshot).
class Scratch {
 public:
  // The reference returned is to the one static Scratch, so the next call changes the path it
  // names: finish with one folder before asking for another. A failed removal is ignored here, but
  // a failed creation throws.
  static const fs::path& Fresh(const std::string& name) {
    static Scratch scratch;
    scratch.current_ = scratch.root_ / name;
    std::error_code ec;
    fs::remove_all(scratch.current_, ec);
    fs::create_directories(scratch.current_);
    return scratch.current_;
  }

 private:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "veyrin-fuzz-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so the pattern must be a writable string and
    // names the new folder afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder under " + pattern);
    root_ = pattern;
  }
  // Runs at a normal exit only; after an abort the folder stays behind. The error code keeps a
  // failed removal from throwing out of the destructor.
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path root_;
  fs::path current_;
};

void WriteFile(const fs::path& file, Bytes bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A runtime_error and not a BrokenPromise: the harness failed here, not the reader under test.
  if (!out) throw std::runtime_error("cannot write the scratch file " + file.string());
}

// Word the promise as the rule that should hold; it becomes the exception's text when the rule is
// broken.
void Expect(bool holds, const std::string& promise) {
  if (!holds) throw BrokenPromise(promise);
}

}  // namespace

// ---- preferences

void ReadPrefs(Bytes bytes) {
  const fs::path& dir = Scratch::Fresh("prefs");
  const fs::path file = dir / "prefs.json";
  WriteFile(file, bytes);
  engine::Prefs prefs(file);
  std::string error;
  if (!prefs.Load(&error)) {
    Expect(!error.empty(), "a refused preferences file is reported");
    Expect(!fs::exists(file) || fs::exists(dir / "prefs.json.corrupt"),
           "a refused preferences file is moved aside, not left to be overwritten");
    return;
  }
  // A value left out is kept in a copy of the file as it was, which then holds what was read.
  const fs::path copy = dir / "prefs.json.corrupt";
  if (fs::exists(copy)) {
    std::ifstream in(copy, std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Expect(kept == std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
           "the copy of a file with values left out holds its bytes as they were");
  }
  // What was read must survive a write and a second read unchanged.
  const std::string read = prefs.ToJson().dump();
  // No separate save stands between these two calls and the second Prefs, so the checks below rely
  // on the changes reaching the file by themselves.
  prefs.SetString("fuzz-written", "1");
  prefs.DeleteKey("fuzz-written");
  engine::Prefs again(file);
  Expect(again.Load(&error), "a preferences file the store wrote reads back: " + error);
  Expect(again.ToJson().dump() == read, "preferences read back as they were written");
  // A plain ".corrupt" may be there from the first load, so the numbered name is the sign of a
  // second copy.
  Expect(!fs::exists(dir / "prefs.json.corrupt.1"), "a file the store wrote is not copied aside again");
}

// ---- stored progress

namespace {

// Compares set by set. A data set added to UserData has to be added here too, or its loss in the
// round trip goes unnoticed.
bool SameData(const UserData& a, const UserData& b) {
  return a.clearStageDataSet == b.clearStageDataSet && a.itemDataSet == b.itemDataSet &&
         a.shopDataSet == b.shopDataSet && a.illustDataSet == b.illustDataSet;
}

}  // namespace

void ReadUserData(Bytes bytes) {
  std::vector<std::string> leftOut;
  std::optional<UserData> data;
  try {
    // Only UserDataParseError counts as a refusal; anything else thrown escapes as a finding. What
    // this first parse left out is not checked, since the input may well hold bad entries.
    data = UserData::Parse(AsText(bytes), &leftOut);
  } catch (const UserDataParseError&) {
    return;
  }
  std::vector<std::string> leftOutAgain;
  // Outside the try on purpose of the check: text that ToString produced must parse, so even a
  // UserDataParseError escapes from here.
  const UserData again = UserData::Parse(data->ToString(), &leftOutAgain);
  Expect(leftOutAgain.empty(), "stored progress that was written reads back whole");
  Expect(SameData(*data, again), "stored progress reads back as it was written");
}

// ---- tables

namespace {

// A table's columns as one text: every header and cell, or the fault that stops them.
template <class Record>
std::string ColumnsText(const std::function<std::vector<BaseTable::detail::Column>()>& read) {
  // A cell that cannot be read adds "!" and its fault, and the reading goes on, so two readers
  // must agree on each cell and not just on the first fault. Column 2 with header "Id", a cell "5"
  // and a bad cell gives "2 Id:5", a separator, "!" with the fault, and a separator. A fault from
  // read() itself leaves only that fault.
  std::string text;
  try {
    for (const BaseTable::detail::Column& column : read()) {
      text += std::to_string(column.index) + " " + column.header + ":";
      std::string scratch;
      for (std::size_t row = 0; row < column.size(); ++row) {
        try {
          // The cell is copied into the text at once, before the next row hands CellText the same
          // scratch string.
          text += std::string(BaseTable::detail::CellText({Record::kTableName, column, row}, scratch)) + "\x1f";
        } catch (const BaseTable::TableLoadError& e) {
          text += std::string("!") + e.what() + "\x1f";
        }
      }
    }
  } catch (const BaseTable::TableLoadError& e) {
    text += std::string("!") + e.what();
  }
  return text;
}

// The start-up reads string cells straight from the text; they must read as the JSON does.
template <class Record>
void CompareColumns(const nlohmann::ordered_json& jsonObject, const BaseTable::detail::SheetDocument& document) {
  // Both readers get the same list of fields, so a difference in the texts comes from the reading
  // and not from what was asked for.
  std::vector<BaseTable::detail::FieldInfo> infos;
  for (const auto& field : Record::Fields()) infos.push_back({field.name, field.type()});
  const std::string viaJson = ColumnsText<Record>([&] {
    return BaseTable::detail::ReadColumns(BaseTable::detail::FindTable(jsonObject, Record::kTableName),
                                          Record::kTableName, infos);
  });
  const std::string viaText =
      ColumnsText<Record>([&] { return BaseTable::detail::DocumentColumns(document, Record::kTableName, infos); });
  if (viaJson != viaText) {
    std::fprintf(stderr, "table %s reads otherwise from the text:\n%s\nthan from the JSON:\n%s\n",
                 std::string(Record::kTableName).c_str(), viaText.c_str(), viaJson.c_str());
    std::abort();
  }
}

template <class Record>
void BuildTable(const nlohmann::ordered_json& jsonObject) {
  // The reset comes first so that rows of an earlier input cannot stand in for this one's.
  // Condition is called after a refused load as well, which tries it on whatever state that load
  // left.
  Record::ResetForTests();
  try {
    Record::CommonLoad(jsonObject, true);
  } catch (const BaseTable::TableLoadError&) {}
  (void)Record::Condition();
}

}  // namespace

void ReadTables(Bytes bytes) {
  const std::string text = AsText(bytes);
  // The decoded result is dropped: this call only tries the decoder, which may refuse with
  // TableLoadError and nothing else. The two parsers below get the text as it came, not decoded.
  try {
    (void)BaseTable::DecodeBase64(text, BaseTable::TableSettings::kResourceName);
  } catch (const BaseTable::TableLoadError&) {}
  nlohmann::ordered_json jsonObject;
  std::string jsonFault, textFault;
  try {
    jsonObject = BaseTable::detail::ReadJsonObject(text, BaseTable::TableSettings::kResourceName);
  } catch (const BaseTable::TableLoadError& e) {
    jsonFault = e.what();
  }
  std::unique_ptr<BaseTable::detail::SheetDocument> document;
  try {
    document = BaseTable::detail::ReadSheetDocument(text, BaseTable::TableSettings::kResourceName);
  } catch (const BaseTable::TableLoadError& e) {
    textFault = e.what();
  }
  // An empty string stands for "no fault". Refusing together is not enough, the messages must
  // match too; and once they match, an empty jsonFault below means that both parsers accepted the
  // text and document has been set.
  if (jsonFault != textFault) {
    std::fprintf(stderr, "the document's fault differs: \"%s\" against \"%s\"\n", textFault.c_str(), jsonFault.c_str());
    std::abort();
  }
  if (!jsonFault.empty()) return;
  CompareColumns<BaseTable::Card>(jsonObject, *document);
  CompareColumns<BaseTable::Chapter>(jsonObject, *document);
  CompareColumns<BaseTable::Gallery>(jsonObject, *document);
  CompareColumns<BaseTable::Illust>(jsonObject, *document);
  CompareColumns<BaseTable::Item>(jsonObject, *document);
  CompareColumns<BaseTable::Shop>(jsonObject, *document);
  CompareColumns<BaseTable::Stage>(jsonObject, *document);
  BuildTable<BaseTable::Card>(jsonObject);
  BuildTable<BaseTable::Chapter>(jsonObject);
  BuildTable<BaseTable::Gallery>(jsonObject);
  BuildTable<BaseTable::Illust>(jsonObject);
  BuildTable<BaseTable::Item>(jsonObject);
  BuildTable<BaseTable::Shop>(jsonObject);
  BuildTable<BaseTable::Stage>(jsonObject);
  // The cross-table checks read the installed tables, so they come after all seven builds. Their
  // findings are dropped; the input only has to get through them without a crash or an exception.
  DataCheck::Setup setup;
  setup.boardLayouts = 4;
  // Stands in for the asset folder, with an answer that depends on the path alone: "ab.png" has 6
  // characters and exists, "a.png" has 5 and does not. Both outcomes occur, and a replayed input
  // gets the same ones.
  setup.hasImage = [](const std::string& path) { return path.size() % 2 == 0; };
  (void)DataCheck::FindFaults(setup);
}

// ---- script

namespace {

constexpr float kFrameSeconds = 1.f / 60.f;

// Accepts the text only when one number fills it, apart from white space around it: "12 " gives
// 12, while "12x", an empty text and a number too large for the type give none. "1.5" read as a
// long long stops at the point and gives none.
template <class Number>
std::optional<Number> WholeNumber(const std::string& text) {
  std::istringstream in(text);
  Number value{};
  if (!(in >> value)) return std::nullopt;
  in >> std::ws;
  if (!in.eof()) return std::nullopt;
  return value;
}

// Keeps one input short and inside its scratch folder: frames and waits are cut to what is
// left of a fixed budget of frames, screenshots are few and always go to the scratch folder,
// and the script ends when the budget is spent. Everything else reaches the runner as written.
class ScriptBudget {
 public:
  static constexpr long long kFrames = 360;
  static constexpr int kScreenshots = 2;

  explicit ScriptBudget(fs::path shot) : shot_(std::move(shot)) {}

  // The line to feed in its place, or none to end the script. A count the budget cannot read
  // whole is replaced by one the runner refuses, as the runner might read it otherwise.
  std::optional<std::string> Admit(const std::string& line) {
    // Checked before the line is looked at, so the line that spends the last frame is still played
    // and the one after it ends the script.
    if (left_ <= 0) return std::nullopt;
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (command == "frames") {
      const std::optional<long long> n = WholeNumber<long long>(rest);
      if (!n) return "frames x";
      // A negative count goes to the runner as written and costs nothing.
      if (*n < 0) return line;
      const long long frames = std::min(*n, left_);
      // Even "frames 0" costs one, so a long run of such lines uses up the budget too. With 360
      // left, "frames 1000" becomes "frames 360" and leaves 0.
      left_ -= std::max(frames, 1LL);
      return frames == *n ? line : "frames " + std::to_string(frames);
    }
    if (command == "wait") {
      const std::optional<double> seconds = WholeNumber<double>(rest);
      if (!seconds) return "wait x";
      if (*seconds < 0) return line;
      // Compared as doubles: a huge wait is no count of frames at all.
      const double wanted = std::ceil(*seconds / kFrameSeconds);
      // The comparison has to come before the cast, as converting a double beyond the range of
      // long long is undefined. "wait 0.5" wants 30 frames and passes unchanged; "wait 100" wants
      // 6000 and is cut to the frames left.
      const long long frames = wanted < static_cast<double>(left_) ? static_cast<long long>(wanted) : left_;
      left_ -= std::max(frames, 1LL);
      if (static_cast<double>(frames) == wanted) return line;
      std::ostringstream out;
      // 17 significant digits bring a double back exactly, so the shortened wait is not rounded
      // into a different number of frames.
      out << "wait " << std::setprecision(17) << static_cast<double>(frames) * kFrameSeconds;
      return out.str();
    }
    if (command == "screenshot") {
      if (rest.empty()) return line;
      // Past the limit the line turns into "dump", so the runner still has a command to answer but
      // writes no further image. Screenshot lines take nothing from the frame budget.
      if (++screenshots_ > kScreenshots) return "dump";
      return "screenshot " + shot_.string();
    }
    // Every other command runs at most one frame.
    --left_;
    return line;
  }

 private:
  fs::path shot_;
  long long left_ = kFrames;
  int screenshots_ = 0;
};

}  // namespace

void RunScript(Bytes bytes) {
  const fs::path& dir = Scratch::Fresh("script");
  ScriptBudget budget(dir / "shot.png");
  std::string script;
  std::istringstream lines(AsText(bytes));
  // The whole script is cut to the budget before the engine is built; the runner then plays only
  // admitted lines.
  for (std::string line; std::getline(lines, line);) {
    std::optional<std::string> admitted = budget.Admit(line);
    if (!admitted) break;
    script += *admitted + "\n";
  }

  const fs::path assets = ScriptAssetDir();
  // Declared before the engine, which is given its address, so that it is destroyed after it.
  engine::HeadlessPlatform platform(assets);
  engine::EngineConfig config;
  config.assetDir = assets;
  config.dataDir = dir / "data";
  // A fixed seed and culture, with a data folder that starts out empty, keep a replayed input on
  // the same course.
  config.seeded = true;
  config.seed = 7;
  config.culture = "en-US";
  engine::Engine engine(config, &platform);
  std::string prefsError;
  engine.prefs().Load(&prefsError);
  RegisterGameScenes(engine.scenes());
  BootGame(std::nullopt);
  // The answers are collected and never looked at: a command the runner refuses is no finding,
  // only a crash or an escaping exception is.
  std::ostringstream answers;
  ScriptRunner runner(engine, kFrameSeconds, answers);
  std::istringstream in(script);
  runner.Run(in);
}

// ---- images

namespace {

void CheckBitmap(const engine::Bitmap& bitmap) {
  Expect(bitmap.width > 0 && bitmap.height > 0, "a decoded image has a size");
  // Widening the width first keeps the product out of int arithmetic. An 8 by 8 image must hold
  // 256 bytes.
  Expect(bitmap.pixels.size() == static_cast<std::size_t>(bitmap.width) * bitmap.height * 4,
         "a decoded image holds four bytes for each pixel");
}

}  // namespace

void DecodeImage(Bytes bytes) {
  engine::SdlCodec codec;
  std::string error;
  std::optional<engine::Bitmap> bitmap = codec.Decode(bytes, &error);
  if (!bitmap) {
    Expect(!error.empty(), "an image that cannot be decoded is reported");
    return;
  }
  CheckBitmap(*bitmap);
}

// ---- sprite atlas

namespace {

// Small enough that one-digit numbers in an input already fall on both sides of the sheet's edge.
constexpr int kSheetSide = 8;

}  // namespace

void ReadAtlas(Bytes bytes) {
  const fs::path& dir = Scratch::Fresh("atlas");
  engine::SdlCodec codec;
  engine::Bitmap sheet(kSheetSide, kSheetSide);
  std::string error;
  // The sheet is a valid PNG from the codec itself, so a refusal further down comes from the
  // description and not from the image.
  if (!codec.WritePng(sheet, dir / "Sheet.png", &error)) throw std::runtime_error("cannot write the sheet: " + error);
  WriteFile(dir / "Sheet.json", bytes);

  engine::ResourceStore store(dir);
  store.SetCodec(&codec);
  std::shared_ptr<const engine::SpriteAtlas> atlas = store.LoadAtlas("Sheet");
  if (!atlas) {
    Expect(!store.lastError().empty(), "an atlas that cannot be read is reported");
    return;
  }
  // With exceptions turned off, bad JSON gives a discarded value, which is no object, so an atlas
  // accepted from such text fails the next check.
  const nlohmann::json doc = nlohmann::json::parse(AsText(bytes), nullptr, false);
  Expect(doc.is_object() && doc.contains("sprites") && doc["sprites"].is_object(), "an accepted atlas has sprites");
  for (const auto& [name, rect] : doc["sprites"].items()) {
    std::shared_ptr<const engine::Sprite> sprite = atlas->GetSprite(name);
    // The atlas may leave out a sprite it cannot use; only those it hands out are held to the
    // bounds.
    if (!sprite) continue;
    const engine::RectI r = sprite->rect;
    // Written as a subtraction because x + w could overflow for a huge x. On the 8-pixel sheet x =
    // 6 with w = 2 just fits, and x = 7 does not.
    Expect(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x <= kSheetSide - r.w && r.y <= kSheetSide - r.h,
           "an accepted sprite lies inside its sheet");
  }
}

// ---- sprite borders

void ReadSpriteBorders(Bytes bytes) {
  const fs::path& dir = Scratch::Fresh("borders");
  engine::SdlCodec codec;
  std::string error;
  if (!codec.WritePng(engine::Bitmap(kSheetSide, kSheetSide), dir / "Shape.png", &error))
    throw std::runtime_error("cannot write the sprite: " + error);
  WriteFile(dir / "Shape.borders.json", bytes);

  engine::ResourceStore store(dir);
  store.SetCodec(&codec);
  std::shared_ptr<const engine::Sprite> sprite = store.LoadSprite("Shape");
  // Unlike an atlas, a sprite does not depend on its side file: bad borders may cost it the
  // borders, never the image.
  Expect(sprite != nullptr, "a bad border file leaves its sprite loadable");
  const engine::SpriteBorder b = sprite->border;
  // Refused borders and borders of zero look the same here, and neither leaves anything to slice.
  if (b.empty()) return;
  Expect(engine::CanSlice(*sprite), "accepted borders leave a centre to stretch");
  std::array<engine::SlicePiece, 9> pieces;
  // One target is smaller than the 8-pixel sprite in both directions and the other larger, both
  // with fractional sizes, so the pieces are tried shrunk and stretched.
  for (engine::RectF dst : {engine::RectF{0.5f, 0.25f, 3.3f, 2.1f}, engine::RectF{10, 10, 300.7f, 41.5f}}) {
    const int count = engine::SlicePieces(sprite->rect, b, dst, pieces);
    for (int i = 0; i < count; ++i) {
      const engine::RectI r = pieces[i].src;
      Expect(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= kSheetSide && r.y + r.h <= kSheetSide,
             "every piece of a sliced sprite reads inside it");
    }
  }
}

fs::path ScriptAssetDir() {
  // A variable that is set but empty counts as not set.
  if (const char* dir = std::getenv("VEYRIN_FUZZ_ASSETS"); dir && *dir) return dir;
  return VEYRIN_BUILD_ASSET_DIR;
}

// A refused window.json is named by its key and what it should hold, never by what it holds.
constexpr std::size_t kMaxWindowStateFaultBytes = 120;

void ReadWindowState(Bytes bytes) {
  std::string fault;
  const std::optional<engine::WindowGeometry> geometry = ParseWindowState(AsText(bytes), &fault);
  if (!geometry) {
    Expect(!fault.empty(), "a refused window geometry is reported");
    Expect(fault.size() <= kMaxWindowStateFaultBytes, "a window geometry's fault does not repeat the file");
    return;
  }
  const engine::WindowGeometry& g = *geometry;
  Expect(g.width >= 1 && g.width <= kMaxWindowSide && g.height >= 1 && g.height <= kMaxWindowSide,
         "an accepted window size is within its bounds");
  // Without hasPosition, x and y are left out of both this check and the comparison after the
  // round trip.
  Expect(!g.hasPosition || (std::abs(g.x) <= kMaxWindowCoordinate && std::abs(g.y) <= kMaxWindowCoordinate),
         "an accepted window position is within its bounds");
  std::string again;
  const auto back = ParseWindowState(WindowStateJson(g), &again);
  Expect(back && back->width == g.width && back->height == g.height && back->hasPosition == g.hasPosition &&
             (!g.hasPosition || (back->x == g.x && back->y == g.y)) && back->fullscreen == g.fullscreen,
         "a window geometry written reads back the same: " + again);
}

void ReadUserDirs(Bytes bytes) {
  const std::string text = AsText(bytes);
  // Without a home folder only the absolute form may name one.
  for (const fs::path& home : {fs::path("/home/fuzz"), fs::path()}) {
    // An entry relative to the home folder becomes absolute under "/home/fuzz", but joined to an
    // empty path it would stay relative, which the second pass would catch.
    const std::optional<fs::path> pictures = userfolders::ParsePicturesDir(text, home);
    Expect(!pictures || pictures->is_absolute(), "the pictures folder taken is an absolute path");
  }
}

// ---- analytics file

void RepairAnalytics(Bytes bytes) {
  const fs::path& dir = Scratch::Fresh("analytics");
  const fs::path file = dir / engine::LocalAnalytics::kFileName;
  WriteFile(file, bytes);
  std::string error;
  const engine::nofollow::UniqueFd fd = engine::nofollow::OpenForAppend(file, &error);
  Expect(static_cast<bool>(fd), "a plain analytics file opens for appending: " + error);
  Expect(engine::CutTornLastLine(fd.get(), file, &error), "a plain analytics file is cut back: " + error);
  std::string after;
  if (auto fault = engine::ReadRegularFile(file, after)) throw std::runtime_error("cannot read back " + *fault);
  const std::string before = AsText(bytes);
  // Together these three checks allow one result only: the input up to and including its last
  // newline. "a\nb\nc" must become "a\nb\n", "abc" must become empty, and a file that ends in a
  // newline must stay as it is.
  Expect(before.starts_with(after), "the cut keeps the start of the file as it was");
  Expect(after.empty() || after.back() == '\n', "the cut file ends at a newline, or is empty");
  Expect(before.find('\n', after.size()) == std::string::npos, "the cut removes no whole line");
}

// Built on the first call and kept, so the reference stays valid. The fuzz target looks its entry
// up by these names and aborts when none matches.
const std::vector<Target>& Targets() {
  static const std::vector<Target> targets{
      {"prefs", &ReadPrefs},           {"userdata", &ReadUserData},       {"tables", &ReadTables},
      {"script", &RunScript},          {"image", &DecodeImage},           {"atlas", &ReadAtlas},
      {"borders", &ReadSpriteBorders}, {"windowstate", &ReadWindowState}, {"userdirs", &ReadUserDirs},
      {"analytics", &RepairAnalytics},
  };
  return targets;
}

}  // namespace fuzzing
