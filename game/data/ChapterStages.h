#pragma once

#include <cstdint>
#include <vector>

#include "data/BaseTable.h"

namespace BaseTable {

// Each chapter's stages (the Stage records whose groupId is the chapter's id) in the order of
// the stage table, gathered once per loaded stage table, so that paging the lobby finds a
// chapter's stages without walking every stage. Loads the stage table first when need be.
const std::vector<Stage::Row>& StagesOf(std::int32_t chapterId);
// Whether any stage belongs to the chapter.
bool HasStages(std::int32_t chapterId);

}  // namespace BaseTable
