#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Widgets.h"

// A short message that closes itself after two seconds on screen. It lives on a notice
// overlay, so it shows above full-screen ads and its seconds count the application's time:
// they run while it can be seen (over an ad too) and stop while the window is hidden.
class ToastPopupScript : public engine::Component {
 public:
  static constexpr double kShowSeconds = 2.0;

  engine::Handle<engine::Label> uiMessage;

  // An empty message keeps the label's current text. Earlier closes are not cancelled. The
  // toast grows upward for a message longer than its two lines hold, so none is cut short.
  void Show(const std::string& message);
  void Close() { object().SetActive(false); }

 protected:
  void OnFrame() override;

 private:
  void FitLines(const std::string& message);

  // Application times at which a close falls due, one per Show.
  std::vector<double> closeDue_;
  // The toast's and its label's heights as built, for two lines; 0 until the first Show.
  float builtHeight_ = 0;
  float builtLabelHeight_ = 0;
  float grownBy_ = 0;
};
