/*
 * Checks the loaded tables against one another, the board layouts, the card atlas and the image
 * files, and words each mismatch as a sentence. FindFaults runs its checks over a Setup, which
 * ForThisGame fills for the running game; FindWarnings covers star scores and lobby texts that do
 * not fit, and CheckArrived the image files that came after start. The checks append to a list of
 * strings that the caller gets back, and FaultsError joins such a list into one message. ImagesOf
 * is the one place that derives image paths from records, so the checks and the screens' path
 * lists agree.
 */
#include "data/DataCheck.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "data/StageStars.h"
#include "engine/core/Engine.h"
#include "engine/core/SafeFile.h"
#include "play/BoardLayouts.h"

namespace DataCheck {

namespace {

namespace fs = std::filesystem;

using BaseTable::Chapter;
using BaseTable::Gallery;
using BaseTable::Illust;
using BaseTable::Stage;

template <class Record>
std::string TableName() {
  return "table \"" + std::string(Record::kTableName) + "\"";
}

template <class Record>
std::string RecordName(const Record& record) {
  return std::string(Record::kTableName) + " " + std::to_string(record.id);
}

// A table whose state another fault already tells (its load threw, or rejected cells left it
// empty): what refers into it is not reported record by record on top.
template <class Record>
bool Explained() {
  return Record::LoadFailed() || (Record::IsLoaded() && Record::GetList().empty() && !Record::Rejections().empty());
}

// Whether the table's records can be looked into. A table that loaded empty without rejected cells
// still counts as usable, so that CheckStages and CheckReferences can report its being empty.
template <class Record>
bool Usable() {
  return Record::IsLoaded() && !Explained<Record>();
}

// Every `field` of Source's records names a record of Target.
template <class Target, class Source>
void CheckReferences(std::vector<std::string>& faults, std::string_view field, std::int32_t Source::*member) {
  if (!Usable<Source>() || !Usable<Target>()) return;
  const auto& sources = Source::GetList();
  const auto& targets = Target::GetDictionary();
  // Against an empty target every source record would fail in the same way, so the table is named
  // once. With no source records nothing refers to it, and nothing is said.
  if (targets.empty()) {
    if (!sources.empty())
      faults.push_back(TableName<Source>() + " names " + std::string(Target::kTableName) + " records in \"" +
                       std::string(field) + "\", but " + TableName<Target>() + " " + Target::Condition());
    return;
  }
  for (const auto& source : sources)
    if (!targets.contains((*source).*member))
      faults.push_back(RecordName(*source) + ": " + std::string(field) + " " + std::to_string((*source).*member) +
                       " names no " + std::string(Target::kTableName) + " record");
}

void CheckStages(std::vector<std::string>& faults, int boardLayouts) {
  if (!Usable<Stage>()) return;
  const auto& stages = Stage::GetDictionary();
  // With no stages at all the loop below has nothing to report, so the table's condition is added
  // to this sentence.
  if (!stages.contains(1))
    faults.push_back(TableName<Stage>() + " has no stage 1, which a first run plays" +
                     (stages.empty() ? ": it " + Stage::Condition() : std::string()));
  for (const auto& stage : Stage::GetList()) {
    // Levels count from 1: with 12 layouts, 1 and 12 are accepted, 0 and 13 are not.
    if (stage->level < 1 || stage->level > boardLayouts)
      faults.push_back(RecordName(*stage) + ": level " + std::to_string(stage->level) +
                       " names no board layout (there are layouts 1 to " + std::to_string(boardLayouts) + ")");
    if (stage->prevStageId != 0 && !stages.contains(stage->prevStageId))
      faults.push_back(RecordName(*stage) + ": prevStageId " + std::to_string(stage->prevStageId) +
                       " names no Stage record (0 means the stage is never locked)");
    if (stage->time < 1)
      faults.push_back(RecordName(*stage) + ": time " + std::to_string(stage->time) +
                       " is too short: expected a time limit of at least 1 second");
    if (stage->lookTime < 1)
      faults.push_back(RecordName(*stage) + ": lookTime " + std::to_string(stage->lookTime) +
                       " is too short: expected at least 1 second of the cards shown face up before play");
  }
}

// Every stage's board has no more pairs than the atlas has faces: the deal stops otherwise.
void CheckPairs(std::vector<std::string>& faults, const Setup& setup, const CardAtlas& atlas) {
  // An atlas with faults of its own may have been left before its faces were counted, with `faces`
  // still 0, and would then put the blame on every stage.
  if (!Usable<Stage>() || setup.layoutCards.empty() || !atlas.faults.empty()) return;
  for (const auto& stage : Stage::GetList()) {
    // CheckStages already reports a level outside the layouts; here it would index past the end of
    // layoutCards.
    if (stage->level < 1 || stage->level > static_cast<int>(setup.layoutCards.size())) continue;
    // A layout of 5 columns and 4 rows has 20 cards, so 10 pairs, and needs 10 different faces.
    const int pairs = setup.layoutCards[static_cast<std::size_t>(stage->level - 1)] / 2;
    if (pairs > atlas.faces)
      faults.push_back(RecordName(*stage) + ": level " + std::to_string(stage->level) + " deals " +
                       std::to_string(pairs) + " pairs, but the card atlas \"" + setup.cardAtlas + ".json\" has " +
                       std::to_string(atlas.faces) + " card faces: expected a level of at most " +
                       std::to_string(atlas.faces) + " pairs");
  }
}

// The stage selection shows the chapter before the current one beside it, looking it up by id.
void CheckChapterNeighbours(std::vector<std::string>& faults) {
  if (!Usable<Stage>() || !Usable<Chapter>()) return;
  const auto& chapters = Chapter::GetDictionary();
  // The stages come chapter by chapter, so a run of one chapter is looked at once.
  std::vector<std::int32_t> shown;
  for (const auto& stage : Stage::GetList())
    if ((shown.empty() || shown.back() != stage->groupId) && chapters.contains(stage->groupId))
      shown.push_back(stage->groupId);
  // Stages out of chapter order, such as 1, 2, 1, put an id in twice. unique drops only equal
  // neighbours, so the sort has to come first.
  std::sort(shown.begin(), shown.end());
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  // Chapter 1 has none before it. With chapters 1, 2 and 4 shown and no chapter 3, the one fault
  // names 3 beside 4.
  for (std::int32_t id : shown)
    if (id > 1 && !chapters.contains(id - 1))
      faults.push_back("Chapter " + std::to_string(id - 1) +
                       " is missing: the stage selection shows it beside chapter " + std::to_string(id));
}

template <class Record>
void CheckImages(std::vector<std::string>& faults, const Setup& setup) {
  // A Setup without hasImage turns the check off. IsLoaded is enough here, as an empty table gives
  // the loop nothing to do.
  if (!setup.hasImage || !Record::IsLoaded()) return;
  for (const auto& record : Record::GetList())
    for (const Image& image : ImagesOf(*record))
      if (!setup.hasImage(image.path))
        faults.push_back(RecordName(*record) + ": its " + image.role + " \"" + image.path +
                         ".png\" is not in the asset folder");
}

template <class... Records>
bool NoneLoadedNorFailed() {
  // True when not one of the tables has loaded and none has thrown while loading; a single failed
  // load makes it false, and the separate checks then speak for themselves.
  return ((!Records::IsLoaded() && !Records::LoadFailed()) && ...);
}

template <class Record>
void CheckLoaded(std::vector<std::string>& faults) {
  if (!Record::IsLoaded() && !Record::LoadFailed()) faults.push_back(TableName<Record>() + " " + Record::Condition());
  if (Record::IsLoaded() && Explained<Record>()) faults.push_back(TableName<Record>() + " " + Record::Condition());
}

// Whether the asset folder holds "<path>.png" or another of the store's image files, as its
// ResolveImage says, listing each folder once: a table of thousands of chapters names as many
// images, and resolving each would cost a walk of its path. What a listing cannot vouch for (a link, which may lead out
// of the folder; a path with "." or ".." parts) is left to the store.
class ImageFolders {
 public:
  // Splits a plain path at its last slash and answers from the listing of that folder. Whatever
  // the listing cannot decide goes to the store, so the listing only ever saves work and does not
  // set rules of its own.
  bool Has(const std::string& path) {
    if (!Plain(path)) return Resolves(path);
    const std::size_t slash = path.rfind('/');
    const Folder& folder =
        Listing(slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash));
    // Not listed covers a folder that is missing, lies outside the root or could not be read to
    // its end.
    if (!folder.listed) return Resolves(path);
    for (std::string_view ext : engine::ResourceStore::kImageExtensions) {
      // Starts again from the bare name for each extension: "Images/UI/card_back" looks up
      // "card_back" plus the extension. A path without a slash is taken from its start.
      name_.assign(path, slash == std::string::npos ? 0 : slash + 1);
      name_ += ext;
      auto found = folder.files.find(name_);
      if (found == folder.files.end()) continue;
      // The store takes the first extension there is, so that file decides.
      return found->second && folder.inside ? true : Resolves(path);
    }
    // The folder was listed in full and holds the name with none of the extensions, so the answer
    // needs no further look at the disk.
    return false;
  }

 private:
  struct Folder {
    bool listed = false;
    bool inside = false;
    std::unordered_map<std::string, bool> files;  // name -> a regular file that is no link
  };

  static bool Resolves(const std::string& path) { return engine::Resources().ResolveImage(path).has_value(); }

  static bool Plain(std::string_view path) {
    // The length 3 is given because the last character of the set is a NUL, which would otherwise
    // end the literal and drop out of the search.
    if (path.empty() || path.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    std::size_t start = 0;
    while (true) {
      const std::size_t end = path.find('/', start);
      const std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
      // An empty part means a leading, trailing or doubled slash, as in "/a", "a/" or "a//b".
      if (part.empty() || part == "." || part == "..") return false;
      if (end == std::string_view::npos) return true;
      start = end + 1;
    }
  }

  const Folder& Listing(std::string_view dir) {
    if (auto known = folders_.find(dir); known != folders_.end()) return known->second;
    // The entry goes in before anything can fail, so a folder that cannot be read is remembered as
    // not listed and is not tried again. References into a std::map stay valid as more folders are
    // added, which Has relies on.
    auto it = folders_.try_emplace(std::string(dir)).first;
    Folder& folder = it->second;
    const fs::path root = engine::Resources().root();
    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return folder;
    const fs::path realDir = fs::canonical(root / dir, ec);
    if (ec) return folder;
    // The folder's real path has to begin with all the parts of the real root. Comparing part by
    // part keeps a sibling such as "/assets2" from passing as inside "/assets", which a comparison
    // of the text would allow.
    auto rootPart = realRoot.begin();
    auto dirPart = realDir.begin();
    for (; rootPart != realRoot.end(); ++rootPart, ++dirPart) {
      if (rootPart->empty()) continue;
      if (dirPart == realDir.end() || *dirPart != *rootPart) return folder;
    }
    folder.inside = true;
    // increment with an error code ends the loop on a failed read, where ++ would throw.
    for (fs::directory_iterator entries(root / dir, ec), end; !ec && entries != end; entries.increment(ec)) {
      // Kept apart from `ec`: one entry whose type cannot be told is recorded as not plain, which
      // sends it to the store, and the listing goes on.
      std::error_code typeError;
      const bool plainFile = !entries->is_symlink(typeError) && entries->is_regular_file(typeError) && !typeError;
      folder.files.emplace(entries->path().filename().string(), plainFile);
    }
    folder.listed = !ec;
    // A listing cut short would deny files it never reached, so its names are dropped and the
    // folder is left to the store.
    if (!folder.listed) folder.files.clear();
    return folder;
  }

  // Filled on first use and not refreshed: one ImageFolders answers from each folder as it was
  // when first listed. The transparent comparison lets Listing search with a string_view without
  // making a string.
  std::map<std::string, Folder, std::less<>> folders_;
  std::string name_;  // the file name looked up, kept so that its room is reused
};

// Nesting past this is no atlas (the engine refuses it likewise), and would only cost stack.
constexpr int kMaxAtlasDepth = 64;

// The width and height in a PNG's header, or a JPEG's frame header.
std::optional<std::pair<std::int64_t, std::int64_t>> ImageSize(std::string_view bytes) {
  // The cast keeps bytes above 127 from turning negative where char is signed. Both formats store
  // the high byte first: 0x02 0x80 is 2 * 256 + 128 = 640.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const auto be16 = [&](std::size_t i) { return std::int64_t{byte(i)} << 8 | byte(i + 1); };
  const auto be32 = [&](std::size_t i) { return be16(i) << 16 | be16(i + 2); };
  // IHDR is a PNG's first chunk: after the 8 signature bytes come its length at 8, its type at 12,
  // the width at 16 and the height at 20, so 24 bytes are enough.
  if (bytes.size() >= 24 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) &&
      bytes.substr(12, 4) == "IHDR")
    return std::pair{be32(16), be32(20)};
  if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return std::nullopt;
  std::size_t at = 2;
  // Walks a JPEG's segments from marker to marker until a frame header turns up. Four bytes have
  // to be left for the marker and the length after it.
  while (at + 4 <= bytes.size()) {
    if (byte(at) != 0xFF) return std::nullopt;
    const std::uint8_t marker = byte(at + 1);
    // A marker may be preceded by any number of 0xFF fill bytes, so only one byte is stepped over.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // These markers stand alone, with no length behind them; reading one would jump to a wrong
    // place.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    // The end of the image or the start of its scan data: no frame header came before, and what
    // follows is not made of plain segments.
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    // 0xC4, 0xC8 and 0xCC lie within the range of frame markers but are Huffman tables, a reserved
    // code and arithmetic coding conditions.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    // A frame header has its height at 5 and its width at 7, after the marker, the length and one
    // byte of precision. The pair is returned width first, as for a PNG.
    if (frame && at + 9 <= bytes.size()) return std::pair{be16(at + 7), be16(at + 5)};
    // The length counts its own two bytes but not the marker's two: a length of 16 moves on by 18.
    at += 2 + static_cast<std::size_t>(be16(at + 2));
  }
  return std::nullopt;
}

// A sprite rectangle as the engine's atlas reader takes it: four whole numbers.
std::optional<std::array<std::int64_t, 4>> Rectangle(const nlohmann::json& rect) {
  if (!rect.is_array() || rect.size() != 4) return std::nullopt;
  std::array<std::int64_t, 4> box{};
  for (std::size_t i = 0; i < 4; ++i) {
    const nlohmann::json& value = rect[i];
    if (value.is_number_integer() || value.is_number_unsigned()) {
      // Tested while still unsigned, since a value above the signed range would turn negative in
      // the cast and could slip past the range check below.
      if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t{INT32_MAX}) return std::nullopt;
      box[i] = value.is_number_unsigned() ? static_cast<std::int64_t>(value.get<std::uint64_t>())
                                          : value.get<std::int64_t>();
    } else if (value.is_number_float()) {
      const double v = value.get<double>();
      // 3.0 is taken as 3, while 3.5 is refused. The range is tested before the cast because
      // converting a double that does not fit an integer is undefined.
      if (!std::isfinite(v) || std::trunc(v) != v || std::fabs(v) > INT32_MAX) return std::nullopt;
      box[i] = static_cast<std::int64_t>(v);
    } else {
      return std::nullopt;
    }
    if (box[i] < INT32_MIN || box[i] > INT32_MAX) return std::nullopt;
  }
  return box;
}

// The start of `file`, where an image's size is written: the start-up reads no more of the sheet.
std::optional<std::string> ReadHead(const fs::path& file, std::string& bytes, const engine::FileReadOptions& options) {
  // Returns the fault's text, or nothing on success. `bytes` then holds at most 64 KiB, and less
  // for a shorter file.
  constexpr std::size_t kHeadBytes = std::size_t{64} << 10;
  std::string fault;
  const int fd = engine::OpenRegularFileForReading(file, options, &fault);
  if (fd < 0) return fault;
  bytes.assign(kHeadBytes, '\0');
  std::size_t done = 0;
  // read may hand over fewer bytes than asked for, so it is called until the head is full or
  // nothing more comes; a call interrupted by a signal is repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return std::nullopt;
}

std::string CardFaceName(int n) {
  char digits[16];
  // 7 gives "card_a_07" and 12 gives "card_a_12"; the width of two pads but does not cut, so 100
  // gives "card_a_100".
  std::snprintf(digits, sizeof digits, "%02d", n);
  return std::string("card_a_") + digits;
}

// Whether a code point takes about a whole em, as CJK and Hangul do.
bool Wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

// Files that are missing or unreadable end the check early with `faces` at 0, while a bad sprite
// only adds its fault and the loop goes on to the next one.
CardAtlas ReadCardAtlas(const std::string& path) {
  CardAtlas atlas;
  const std::string description = path + ".json";
  const auto& store = engine::Resources();
  const auto descriptionFile = store.Resolve(path, {".json"});
  const auto sheetFile = store.ResolveImage(path);
  // A sheet still on its way (a browser page brings it after start) is checked when it comes;
  // the description is checked now, the sprites' rectangles against the sheet then.
  const bool sheetComing = !sheetFile && store.Arriving(path);
  if (!descriptionFile) atlas.faults.push_back("the card atlas \"" + description + "\" is not in the asset folder");
  if (!sheetFile && !sheetComing)
    atlas.faults.push_back("the card atlas's sheet \"" + path + ".png\" is not in the asset folder");
  // Left only after both files were looked for, so that a missing description and a missing sheet
  // are told together.
  if (!descriptionFile || (!sheetFile && !sheetComing)) return atlas;

  const std::string sheet = sheetFile ? path + sheetFile->extension().string() : path;
  engine::FileReadOptions limit;
  limit.maxBytes = engine::ResourceStore::kMaxAssetBytes;
  std::string bytes;
  // Stays empty while the sheet is still coming, which turns off the comparison with the sheet's
  // size below.
  std::optional<std::pair<std::int64_t, std::int64_t>> size;
  if (sheetFile) {
    if (auto fault = ReadHead(*sheetFile, bytes, limit)) {
      atlas.faults.push_back("the card atlas's sheet \"" + sheet + "\" cannot be read: " + *fault);
      return atlas;
    }
    size = ImageSize(bytes);
    if (!size) {
      atlas.faults.push_back("the card atlas's sheet \"" + sheet + "\" is not a PNG or JPEG image");
      return atlas;
    }
  }
  if (auto fault = engine::ReadRegularFile(*descriptionFile, bytes, limit)) {
    atlas.faults.push_back("the card atlas \"" + description + "\" cannot be read: " + *fault);
    return atlas;
  }
  nlohmann::json doc;
  try {
    // The parser calls this at each step, so an exception thrown here stops it at once and ends in
    // the same fault as text that is not JSON.
    doc = nlohmann::json::parse(bytes, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      if (depth > kMaxAtlasDepth) throw std::runtime_error("nested too deep");
      return true;
    });
  } catch (const std::exception&) {
    atlas.faults.push_back("the card atlas \"" + description + "\" is not JSON of the form {\"sprites\": {...}}");
    return atlas;
  }
  const auto sprites = doc.is_object() ? doc.find("sprites") : doc.end();
  if (sprites == doc.end() || !sprites->is_object()) {
    atlas.faults.push_back("the card atlas \"" + description +
                           "\" has no \"sprites\" object of [x, y, w, h] rectangles");
    return atlas;
  }
  const std::string sheetSize = size ? std::to_string(size->first) + " x " + std::to_string(size->second) : "";
  for (const auto& [name, rect] : sprites->items()) {
    const std::string sprite = "the card atlas \"" + description + "\": sprite \"" + name + "\" ";
    const auto box = Rectangle(rect);
    if (!box) {
      atlas.faults.push_back(sprite + "expected [x, y, w, h], four whole numbers");
      continue;
    }
    // The four values fit 32 bits but are held in 64, so x + w cannot overflow. On a sheet 1024
    // wide, x 900 with w 124 just fits, as the far edge may equal the width; w 125 lies outside.
    const auto [x, y, w, h] = *box;
    const std::string shown =
        "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " + std::to_string(h) + "]";
    if (w <= 0 || h <= 0)
      atlas.faults.push_back(sprite + shown + " has no area: expected w and h of at least 1");
    else if (size && (x < 0 || y < 0 || x + w > size->first || y + h > size->second))
      atlas.faults.push_back(sprite + shown + " lies outside the " + sheetSize + " sheet \"" + sheet +
                             "\": expected it within 0, 0, " + std::to_string(size->first) + ", " +
                             std::to_string(size->second));
  }
  // The deal looks the faces up by number, up to the atlas's sprite count.
  for (int n = 1; n <= static_cast<int>(sprites->size()); ++n)
    if (sprites->contains(CardFaceName(n))) ++atlas.faces;
  // Gaps and other names do not count: with card_a_01, card_a_02 and a third sprite named
  // otherwise, the loop tries 1 to 3 and finds 2 faces.
  return atlas;
}

const std::vector<TextBox>& TextBoxes() {
  // As the lobby lays them out (scenes/MainPanel.cpp): the header's two lines, and the names
  // under the side cards and the centre card, the side ones narrower.
  static const std::vector<TextBox> boxes{
      {"description", 648, 68, 24}, {"comment", 648, 64, 23}, {"name", 220, 36, 23, true},
      {"name", 336, 42, 28, true},  {"job", 336, 34, 24},
  };
  return boxes;
}

int CharacterBudget(const TextBox& box) {
  // A size of 0 would divide by zero below.
  if (box.fontSize <= 0) return 0;
  // Takes a line as 1.2 times the font size and a character as half of it. A box 648 wide and 68
  // high at size 24 has floor(68 / 28.8) = 2 lines of floor(648 / 12) = 54 characters, 108 in all.
  // A box lower than one line still counts as one.
  const int lines = std::max(1, static_cast<int>(std::floor(box.height / (box.fontSize * 1.2f))));
  return lines * static_cast<int>(std::floor(box.width / (box.fontSize * 0.5f)));
}

// The width in the half-em units of CharacterBudget: a wide character counts 2 and any other 1, so
// a Latin letter followed by a Hangul syllable gives 3.
int TextWidth(std::string_view utf8) {
  int width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    // The high bits of the first byte tell how many bytes the character has. A byte that cannot
    // start one is taken alone, so the loop moves on through malformed text as well.
    const std::size_t length = lead < 0x80         ? 1
                               : lead >> 5 == 0x6  ? 2
                               : lead >> 4 == 0xE  ? 3
                               : lead >> 3 == 0x1E ? 4
                                                   : 1;
    // Keeps the lead byte's own bits: for three bytes 0x7F >> 3 is 0x0F, its low four. Each
    // following byte then adds six, and a character cut off by the end of the text uses the bytes
    // there are.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      c = c << 6 | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
    width += Wide(c) ? 2 : 1;
    i += length;
  }
  return width;
}

namespace {
// "1-5, 7, 9-40": ids in order, runs joined.
std::string IdRuns(const std::vector<std::int32_t>& ids) {
  std::string text;
  for (std::size_t i = 0; i < ids.size();) {
    std::size_t j = i;
    while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
    text += (text.empty() ? "" : ", ") + std::to_string(ids[i]) + (j > i ? "-" + std::to_string(ids[j]) : "");
    i = j + 1;
  }
  return text;
}

// Stages whose `scores` cannot be seconds left for stars: one sentence for each list and
// reason, naming its stages, as a table often repeats one list down the column.
void WarnOfScores(std::vector<std::string>& warnings) {
  if (!Usable<Stage>()) return;
  // A vector searched in turn, not a map, so the sentences come in the order in which the table
  // first shows each list.
  std::vector<std::pair<std::string, std::vector<std::int32_t>>> groups;
  for (const auto& stage : Stage::GetList()) {
    const auto fault = StageStars::ScoresFault(stage->scores, stage->time);
    if (!fault) continue;
    std::string list;
    for (std::int32_t value : stage->scores) list += (list.empty() ? "" : ", ") + std::to_string(value);
    // The reason is part of the key: one list can fail differently under another time limit, and
    // those stages then get a sentence of their own.
    const std::string what = "scores [" + list + "] " + *fault;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == what; });
    if (group == groups.end()) group = groups.insert(groups.end(), {what, {}});
    group->second.push_back(stage->id);
  }
  for (auto& [what, ids] : groups) {
    // IdRuns joins only ids that follow each other, so they have to be in order.
    std::sort(ids.begin(), ids.end());
    warnings.push_back(std::string(ids.size() == 1 ? "Stage " : "Stages ") + IdRuns(ids) + ": " + what + "; " +
                       (ids.size() == 1 ? "it gives" : "they give") +
                       " 2 and 3 stars at a quarter and a half of the time limit left instead");
  }
}
}  // namespace

std::vector<std::string> FindWarnings() {
  std::vector<std::string> warnings;
  WarnOfScores(warnings);
  // The scores need only the Stage table, so their warnings are returned even when the chapters
  // cannot be checked.
  if (!Usable<Chapter>()) return warnings;
  // A column shown in two boxes is held to the tighter one.
  std::vector<TextBox> columns;
  std::vector<int> budgets;
  for (const TextBox& box : TextBoxes()) {
    auto known = std::find_if(columns.begin(), columns.end(), [&](const TextBox& b) { return b.column == box.column; });
    if (known == columns.end()) {
      columns.push_back(box);
      budgets.push_back(CharacterBudget(box));
    } else {
      // "name" has a side box of floor(220 / 11.5) = 19 characters and a centre box of 336 / 14 =
      // 24, each of one line, so 19 is kept. `columns` and `budgets` grow together and share their
      // indices.
      int& budget = budgets[static_cast<std::size_t>(known - columns.begin())];
      budget = std::min(budget, CharacterBudget(box));
    }
  }
  for (const auto& chapter : Chapter::GetList())
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const TextBox& box = columns[i];
      // Any column but the first three is read as the job, so a new column in TextBoxes needs a
      // branch here.
      const std::string& text = box.column == "description" ? chapter->description
                                : box.column == "comment"   ? chapter->comment
                                : box.column == "name"      ? chapter->name
                                                            : chapter->job;
      // The age is measured with its brackets: an age of 17 adds the four characters of "(17)".
      const int width = TextWidth(text) + (box.withAge ? TextWidth("(" + std::to_string(chapter->age) + ")") : 0);
      if (width > budgets[i])
        warnings.push_back(RecordName(*chapter) + ": " + std::string(box.column) +
                           (box.withAge ? " with its age" : "") + " is " + std::to_string(width) +
                           " characters long, but its box shows about " + std::to_string(budgets[i]) +
                           ": the rest is cut short");
    }
  return warnings;
}

Setup ForThisGame() {
  Setup setup;
  setup.boardLayouts = static_cast<int>(BoardLayouts().size());
  // Kept in the order of the layouts, so that level n finds its card count at n - 1 in CheckPairs.
  for (const BoardLayout& layout : BoardLayouts()) setup.layoutCards.push_back(layout.columns * layout.rows);
  setup.cardAtlas = "Images/Atlas/UICard";
  // A picture the build packed that is still on its way counts as there: it is checked when it comes.
  setup.hasImage = [folders = std::make_shared<ImageFolders>()](const std::string& path) {
    return folders->Has(path) || engine::Resources().Arriving(path);
  };
  return setup;
}

std::vector<Image> ImagesOf(const Illust& illust) {
  const std::string picture = "Images/Illust/" + illust.filename;
  const std::string thumbnail = "Images/Thumbnail/thumbnail_" + illust.filename;
  // The order and the role words are relied on elsewhere: ComingPictures::OfStage takes the first
  // entry as the picture to blur, and OfChapter picks entries by "thumbnail" and "silhouette".
  return {{picture, "picture"},
          {picture + "_lock", "silhouette"},
          {thumbnail, "thumbnail"},
          {thumbnail + "_lock", "thumbnail silhouette"}};
}

std::vector<Image> ImagesOf(const Chapter& chapter) {
  char digits[16];
  // Chapter 3 gives background_03. The background goes by the chapter's id, the silhouette by its
  // thumbnailname.
  std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(chapter.id));
  return {{std::string("Images/backgrounds/background_") + digits, "header background"},
          {"Images/Thumbnail/thumbnail_" + chapter.thumbnailname + "_lock", "card silhouette"}};
}

std::vector<std::string> FindFaults(const Setup& setup) {
  // When no table is there at all, the missing resource explains it in one sentence, and the four
  // tables are not reported one by one.
  if (NoneLoadedNorFailed<Chapter, Gallery, Illust, Stage>())
    return {"the table resource \"" + std::string(BaseTable::TableSettings::kResourceName) +
            "\" is not in the asset folder"};
  // Each check appends, so the order of the calls is the order in which the faults are read: the
  // tables' own state, the stages and the atlas, the references between tables, and the missing
  // images last.
  std::vector<std::string> faults;
  CheckLoaded<Chapter>(faults);
  CheckLoaded<Gallery>(faults);
  CheckLoaded<Illust>(faults);
  CheckLoaded<Stage>(faults);
  CheckStages(faults, setup.boardLayouts);
  // The atlas serves the stages' deals: with no stages to deal, the table's own fault comes first.
  if (!setup.cardAtlas.empty() && Usable<Stage>()) {
    CardAtlas atlas = ReadCardAtlas(setup.cardAtlas);
    CheckPairs(faults, setup, atlas);
    for (std::string& fault : atlas.faults) faults.push_back(std::move(fault));
  }
  CheckReferences<Chapter, Stage>(faults, "groupId", &Stage::groupId);
  CheckChapterNeighbours(faults);
  CheckReferences<Illust, Stage>(faults, "illustId", &Stage::illustId);
  CheckReferences<Illust, Gallery>(faults, "illustId", &Gallery::illustId);
  CheckImages<Illust>(faults, setup);
  CheckImages<Chapter>(faults, setup);
  return faults;
}

namespace {
template <class Record>
void AddNamedImages(std::map<std::string, std::string, std::less<>>& named) {
  // try_emplace keeps the first record that names a path, so an image shared by several records is
  // reported under one of them. CheckArrived adds the Illust records first, and they win over a
  // Chapter naming the same thumbnail silhouette.
  if (!Record::IsLoaded()) return;
  for (const auto& record : Record::GetList())
    for (const Image& image : ImagesOf(*record))
      named.try_emplace(image.path, RecordName(*record) + ": its " + image.role);
}
}  // namespace

std::vector<std::string> CheckArrived(const std::vector<std::string>& files, const Setup& setup) {
  std::map<std::string, std::string, std::less<>> named;
  AddNamedImages<Illust>(named);
  AddNamedImages<Chapter>(named);
  std::vector<std::string> faults;
  const auto& store = engine::Resources();
  engine::FileReadOptions limit;
  limit.maxBytes = engine::ResourceStore::kMaxAssetBytes;
  for (const std::string& file : files) {
    const std::size_t dot = file.rfind('.');
    // Cuts the extension off, as records name images without one. A dot counts only after the last
    // slash, so "a.b/c" stays whole; with no slash, npos + 1 wraps to 0 and any dot counts.
    const std::string path = dot == std::string::npos || dot < file.rfind('/') + 1 ? file : file.substr(0, dot);
    if (!setup.cardAtlas.empty() && path == setup.cardAtlas) {
      // With the sheet in place, ReadCardAtlas can now hold the sprites' rectangles against its
      // size, which it could not do while the sheet was coming.
      for (std::string& fault : ReadCardAtlas(path).faults) faults.push_back(std::move(fault));
      continue;
    }
    auto role = named.find(path);
    // No loaded record names this file as one of its images, so there is no role to check it for.
    if (role == named.end()) continue;
    // The store is asked directly, as the hasImage of ForThisGame also says yes to a picture that
    // is still on its way.
    const auto resolved = store.ResolveImage(path);
    if (!resolved) {
      faults.push_back(role->second + " \"" + file + "\" arrived but is not in the asset folder");
      continue;
    }
    std::string bytes;
    // Only the head is read, so an image is recognised by the size in its header and its pixels
    // are not decoded.
    if (auto fault = ReadHead(*resolved, bytes, limit))
      faults.push_back(role->second + " \"" + file + "\" cannot be read: " + *fault);
    else if (!ImageSize(bytes))
      faults.push_back(role->second + " \"" + file + "\" is not a PNG or JPEG image");
  }
  return faults;
}

namespace {
// Puts the count first and then each fault on an indented line of its own; one fault reads "has 1
// fault:", two read "has 2 faults:".
std::string Listed(const std::vector<std::string>& faults) {
  std::string text =
      "the table data has " + std::to_string(faults.size()) + (faults.size() == 1 ? " fault:" : " faults:");
  for (const std::string& fault : faults) text += "\n  " + fault;
  return text;
}
}  // namespace

// Bases are initialised before members, so Listed reads `faults` while it is still whole, and only
// then is it moved into faults_.
FaultsError::FaultsError(std::vector<std::string> faults)
    : std::runtime_error(Listed(faults)), faults_(std::move(faults)) {}

}  // namespace DataCheck
