#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ui/Widgets.h"

namespace gameui {

// Shows the picture another image shows, fully blurred and dimmed: a landscape screen's second
// half echoes the picture of the first instead of standing empty. It follows the picture as
// it changes (a new stage, the gallery's next entry); its own blur never changes.
class PictureEcho : public engine::Component {
 public:
  engine::Handle<engine::Image> source;

 protected:
  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace gameui
