#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ui/Widgets.h"

// One chapter card of the stage selection: the chapter's picture or its silhouette, and
// optionally the character's name and job.
class ChapterItemScript : public engine::Component {
 public:
  engine::Handle<engine::Image> uiThumbnail;
  engine::Handle<engine::Image> uiSilhouette;
  // Either label may be absent; the card then skips filling it.
  engine::Handle<engine::Label> uiCharacterName;
  engine::Handle<engine::Label> uiDescription;

  // The picture is the highest-level cleared stage's (the first stage's when none is); the
  // silhouette hides it until the chapter's first stage is cleared, except in the first chapter.
  void Setup(std::int32_t chapterId);
};
