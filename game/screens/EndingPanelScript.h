#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"
#include "frame/BasePanelScript.h"

// The road's end, shown once, over the clear panel of the last stage: every stage's picture
// by chapter, a closing line from each chapter's character (Config/ending.json), and the
// stars earned. Once seen it never shows again, and the lobby says the road is done.
class EndingPanelScript : public BasePanelScript {
 public:
  static constexpr const char* kSeenKey = "EndingSeen";

  // One per chapter, in the chapter table's order.
  struct Row {
    std::int32_t chapterId = 0;
    std::vector<engine::Handle<engine::Image>> pictures;
    engine::Handle<engine::Label> uiName;
    engine::Handle<engine::Label> uiLine;
  };
  std::vector<Row> rows;
  engine::Handle<engine::Label> uiTitle;
  engine::Handle<engine::Label> uiClosing;
  engine::Handle<engine::Label> uiStars;

  // Whether the player has seen the ending.
  static bool Seen();
  // The last stage of the stage table (the highest id); 0 when there is none.
  static std::int32_t LastStageId();
  // Shows the ending after a clear of `stageId` when that is the last stage and the ending
  // was never seen. Returns whether it showed.
  static bool ShowIfDue(std::int32_t stageId);
  // Shows the ending, seen or not. Returns whether there is one to show.
  static bool Open();

  void Setup();
  void DoOnClickClose() override;

 protected:
  void OnShow() override;
};

// On the lobby, once the ending was seen: says the road is done.
class RoadDoneNote : public engine::Component {
 public:
  static constexpr const char* kText = "The road is done \u2605";
  engine::Handle<engine::Label> uiText;

 protected:
  void OnShow() override;
};

// On the clear panel of the last stage, in the place "Next stage" leaves: opens the ending
// again. Shows its button only there.
class EndingOffer : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> goButton;

 protected:
  void OnShow() override;
};
