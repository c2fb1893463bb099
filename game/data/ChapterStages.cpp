#include "data/ChapterStages.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "data/IdIndex.h"

namespace BaseTable {

namespace {

struct Groups {
  // The first row of the table they were gathered from: holding it keeps that table's
  // records alive, so a table loaded later can never be taken for it.
  Stage::Row first;
  std::size_t size = 0;
  IdIndex<std::vector<Stage::Row>> byChapter;
};

const Groups& Current() {
  static Groups groups;
  const Stage::List& stages = Stage::GetList();
  const Stage::Row first = stages.empty() ? nullptr : stages.front();
  if (groups.first == first && groups.size == stages.size()) return groups;

  std::vector<std::size_t> order(stages.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Exported tables list the stages chapter by chapter; only another order needs sorting.
  const auto byGroup = [&](std::size_t a, std::size_t b) { return stages[a]->groupId < stages[b]->groupId; };
  if (!std::is_sorted(order.begin(), order.end(), byGroup)) std::stable_sort(order.begin(), order.end(), byGroup);
  std::vector<std::pair<std::int32_t, std::vector<Stage::Row>>> entries;
  for (std::size_t i : order) {
    const std::int32_t chapter = stages[i]->groupId;
    if (entries.empty() || entries.back().first != chapter) entries.emplace_back(chapter, std::vector<Stage::Row>{});
    entries.back().second.push_back(stages[i]);
  }
  groups = {first, stages.size(), IdIndex<std::vector<Stage::Row>>(std::move(entries))};
  return groups;
}

}  // namespace

const std::vector<Stage::Row>& StagesOf(std::int32_t chapterId) {
  static const std::vector<Stage::Row> kNone;
  const auto& byChapter = Current().byChapter;
  const auto found = byChapter.find(chapterId);
  return found == byChapter.end() ? kNone : found->second;
}

bool HasStages(std::int32_t chapterId) { return Current().byChapter.contains(chapterId); }

}  // namespace BaseTable
