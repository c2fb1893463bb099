#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/BaseTable.h"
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
  // The best stars of the chapter's stages of all they can earn, "7 / 15"; may be absent.
  engine::Handle<engine::Label> uiStars;

  static std::string StarsText(int earned, int possible);

  // The picture is the highest-level cleared stage's (the first stage's when none is); the
  // silhouette hides it until the chapter's first stage is cleared, except in the first chapter.
  void Setup(std::int32_t chapterId);
  // The same with the chapter's stages given in table order, as the lobby keeps them: a
  // table of many chapters is not searched for each card.
  // Without `withPictures` the card reads no picture (the lobby is hidden: it reads them when it
  // shows), and only its texts and what it shows are set.
  void Setup(std::int32_t chapterId, std::vector<std::shared_ptr<const BaseTable::Stage>> stages,
             bool withPictures = true);
  // Lets the picture and silhouette go while the lobby is hidden; Setup brings them back.
  void ReleasePictures();
};
