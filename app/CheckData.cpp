#include "CheckData.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/BaseTable.h"
#include "data/DataCheck.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

using namespace BaseTable;

// Quiets the log while the tables load: every rejected cell it would tell is listed with the
// other faults instead.
class QuietLog {
 public:
  QuietLog() : previous_(engine::SetLogSink([](engine::LogLevel, std::string_view) {})) {}
  ~QuietLog() { engine::SetLogSink(std::move(previous_)); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  engine::LogSink previous_;
};

// Unlike the start-up, a structural fault in one table does not keep the others from being read.
template <class Record>
void Load(TableSource& source, std::vector<std::string>& faults) {
  try {
    Record::Load(source, false);
  } catch (const TableLoadError& e) {
    // A fault of the whole file (not JSON, say) comes back from every table: once is enough.
    if (std::find(faults.begin(), faults.end(), e.what()) == faults.end()) faults.push_back(e.what());
    return;
  }
  for (const RejectedCell& cell : Record::Rejections())
    faults.push_back(DescribeRejection(std::string(TableSettings::kResourceName), cell));
}

template <class... Records>
void LoadAll(std::vector<std::string>& faults) {
  TableSource source;
  (Load<Records>(source, faults), ...);
}

}  // namespace

int CheckData(const std::filesystem::path& assets, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  if (!std::filesystem::is_directory(assets, ec)) {
    err << "veyrin: the asset folder " << assets.string() << " does not exist; pass --assets DIR\n";
    return 1;
  }
  engine::EngineConfig config;
  config.assetDir = assets;
  config.seeded = true;
  engine::Engine engine(config);

  std::vector<std::string> faults;
  {
    QuietLog quiet;
    LoadAll<Card, Chapter, Gallery, Illust, Item, Shop, Stage>(faults);
  }
  for (std::string& fault : DataCheck::FindFaults(DataCheck::ForThisGame())) faults.push_back(std::move(fault));
  // Warnings do not change the outcome: they come first, so "data ok" or the faults end the report.
  for (const std::string& warning : DataCheck::FindWarnings()) err << "veyrin: warning: " << warning << "\n";
  err.flush();

  if (faults.empty()) {
    out << "data ok: " << Chapter::GetList().size() << " chapters, " << Stage::GetList().size() << " stages, "
        << Illust::GetList().size() << " illustrations" << std::endl;
    return 0;
  }
  const auto file = engine.resources().Resolve(TableSettings::kResourceName, {".json", ".txt", ""});
  err << "veyrin: the table data in " << (file ? *file : assets).string() << " has faults:\n";
  for (const std::string& fault : faults) err << "  " << fault << "\n";
  err.flush();
  return 1;
}
