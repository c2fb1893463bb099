#include "data/DataCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/core/Engine.h"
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
  if (!stages.contains(1))
    faults.push_back(TableName<Stage>() + " has no stage 1, which a first run plays" +
                     (stages.empty() ? ": it " + Stage::Condition() : std::string()));
  for (const auto& stage : Stage::GetList()) {
    if (stage->level < 1 || stage->level > boardLayouts)
      faults.push_back(RecordName(*stage) + ": level " + std::to_string(stage->level) +
                       " names no board layout (there are layouts 1 to " + std::to_string(boardLayouts) + ")");
    if (stage->prevStageId != 0 && !stages.contains(stage->prevStageId))
      faults.push_back(RecordName(*stage) + ": prevStageId " + std::to_string(stage->prevStageId) +
                       " names no Stage record (0 means the stage is never locked)");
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
  std::sort(shown.begin(), shown.end());
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  for (std::int32_t id : shown)
    if (id > 1 && !chapters.contains(id - 1))
      faults.push_back("Chapter " + std::to_string(id - 1) +
                       " is missing: the stage selection shows it beside chapter " + std::to_string(id));
}

template <class Record>
void CheckImages(std::vector<std::string>& faults, const Setup& setup) {
  if (!setup.hasImage || !Record::IsLoaded()) return;
  for (const auto& record : Record::GetList())
    for (const Image& image : ImagesOf(*record))
      if (!setup.hasImage(image.path))
        faults.push_back(RecordName(*record) + ": its " + image.role + " \"" + image.path +
                         ".png\" is not in the asset folder");
}

template <class... Records>
bool NoneLoadedNorFailed() {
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
  bool Has(const std::string& path) {
    if (!Plain(path)) return Resolves(path);
    const std::size_t slash = path.rfind('/');
    const Folder& folder =
        Listing(slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash));
    if (!folder.listed) return Resolves(path);
    for (std::string_view ext : engine::ResourceStore::kImageExtensions) {
      name_.assign(path, slash == std::string::npos ? 0 : slash + 1);
      name_ += ext;
      auto found = folder.files.find(name_);
      if (found == folder.files.end()) continue;
      // The store takes the first extension there is, so that file decides.
      return found->second && folder.inside ? true : Resolves(path);
    }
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
    if (path.empty() || path.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    std::size_t start = 0;
    while (true) {
      const std::size_t end = path.find('/', start);
      const std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
      if (part.empty() || part == "." || part == "..") return false;
      if (end == std::string_view::npos) return true;
      start = end + 1;
    }
  }

  const Folder& Listing(std::string_view dir) {
    if (auto known = folders_.find(dir); known != folders_.end()) return known->second;
    auto it = folders_.try_emplace(std::string(dir)).first;
    Folder& folder = it->second;
    const fs::path root = engine::Resources().root();
    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return folder;
    const fs::path realDir = fs::canonical(root / dir, ec);
    if (ec) return folder;
    auto rootPart = realRoot.begin();
    auto dirPart = realDir.begin();
    for (; rootPart != realRoot.end(); ++rootPart, ++dirPart) {
      if (rootPart->empty()) continue;
      if (dirPart == realDir.end() || *dirPart != *rootPart) return folder;
    }
    folder.inside = true;
    for (fs::directory_iterator entries(root / dir, ec), end; !ec && entries != end; entries.increment(ec)) {
      std::error_code typeError;
      const bool plainFile = !entries->is_symlink(typeError) && entries->is_regular_file(typeError) && !typeError;
      folder.files.emplace(entries->path().filename().string(), plainFile);
    }
    folder.listed = !ec;
    if (!folder.listed) folder.files.clear();
    return folder;
  }

  std::map<std::string, Folder, std::less<>> folders_;
  std::string name_;  // the file name looked up, kept so that its room is reused
};

}  // namespace

Setup ForThisGame() {
  Setup setup;
  setup.boardLayouts = static_cast<int>(BoardLayouts().size());
  setup.hasImage = [folders = std::make_shared<ImageFolders>()](const std::string& path) { return folders->Has(path); };
  return setup;
}

std::vector<Image> ImagesOf(const Illust& illust) {
  const std::string picture = "Images/Illust/" + illust.filename;
  const std::string thumbnail = "Images/Thumbnail/thumbnail_" + illust.filename;
  return {{picture, "picture"},
          {picture + "_lock", "silhouette"},
          {thumbnail, "thumbnail"},
          {thumbnail + "_lock", "thumbnail silhouette"}};
}

std::vector<Image> ImagesOf(const Chapter& chapter) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(chapter.id));
  return {{std::string("Images/backgrounds/background_") + digits, "header background"},
          {"Images/Thumbnail/thumbnail_" + chapter.thumbnailname + "_lock", "card silhouette"}};
}

std::vector<std::string> FindFaults(const Setup& setup) {
  if (NoneLoadedNorFailed<Chapter, Gallery, Illust, Stage>())
    return {"the table resource \"" + std::string(BaseTable::TableSettings::kResourceName) +
            "\" is not in the asset folder"};
  std::vector<std::string> faults;
  CheckLoaded<Chapter>(faults);
  CheckLoaded<Gallery>(faults);
  CheckLoaded<Illust>(faults);
  CheckLoaded<Stage>(faults);
  CheckStages(faults, setup.boardLayouts);
  CheckReferences<Chapter, Stage>(faults, "groupId", &Stage::groupId);
  CheckChapterNeighbours(faults);
  CheckReferences<Illust, Stage>(faults, "illustId", &Stage::illustId);
  CheckReferences<Illust, Gallery>(faults, "illustId", &Gallery::illustId);
  CheckImages<Illust>(faults, setup);
  CheckImages<Chapter>(faults, setup);
  return faults;
}

namespace {
std::string Listed(const std::vector<std::string>& faults) {
  std::string text =
      "the table data has " + std::to_string(faults.size()) + (faults.size() == 1 ? " fault:" : " faults:");
  for (const std::string& fault : faults) text += "\n  " + fault;
  return text;
}
}  // namespace

FaultsError::FaultsError(std::vector<std::string> faults)
    : std::runtime_error(Listed(faults)), faults_(std::move(faults)) {}

}  // namespace DataCheck
