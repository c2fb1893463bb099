#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Types.h"
#include "engine/core/ui/FocusGroup.h"
#include "engine/core/ui/FocusRing.h"

namespace engine {

class Button;
class Image;
class UiSystem;

// The keyboard's focus over the interface, owned by the UiSystem: which button the keys
// act on, and the ring that shows it.
//
// A button can take the focus when it is interactable and shown and a pointer at its centre
// would reach it right now: buttons under a popup's scrim, outside the screen or under a
// held game are left out, so the popup on top gets the focus by itself. A button of a
// scroll view's content that lies outside the view can take it when nothing covers the view
// where the button would come in; focusing it scrolls it into view. A scroll view's buttons
// are read, and moved through, as a whole list before what lies beyond the view's edge.
//
// The ring hides whenever the pointer is used. The next key only brings it back (on the
// first button in reading order when nothing had the focus); later keys move it. When the
// focused button is gone or can no longer take the focus, the next key focuses the one
// nearest to where it was, in its FocusGroup while the group has one.
//
// The ring follows the focused button's bounds and corners (Button::cornerRadius) in the
// UiSystem's style, in a colour that stands out from the button and from what is drawn behind
// it, and settles in over the style's time unless motion is reduced.
class FocusNavigator {
 public:
  explicit FocusNavigator(const UiSystem& ui) : ui_(ui) {}
  FocusNavigator(const FocusNavigator&) = delete;
  FocusNavigator& operator=(const FocusNavigator&) = delete;

  // An arrow: to the nearest button that way, in the same row or column first (see
  // StepInDirection), and within the focused button's scroll view first. Within a FocusGroup
  // the focus stays on the group while any of its buttons lies that way (StepInHalfPlane).
  void Move(Direction direction);
  // Tab and Shift+Tab: to the next or previous button in reading order, round the end.
  void Step(bool forward);
  // The confirming key: clicks the focused button, as a pointer would, when the ring shows on
  // it. Otherwise clicks nothing and brings the ring back. Returns whether the key was the
  // focus's: false while the ring was hidden, so that the screen's own use of the key
  // (SubmitKeyClick) goes on.
  bool Submit();
  // The pointer went down, moved or scrolled: the ring hides. A button pressed takes the focus.
  void OnPointerUsed(Button* pressed);
  // Gives the focus to `button` (none: takes it away) without showing or hiding the ring.
  void SetFocus(Button* button);

  // The focused button while it lives, whether or not it can take the focus now.
  Button* focused() const;
  // Whether the ring is drawn: it is not hidden, and the focused button is on screen and
  // can take the focus.
  bool ringShown() const;
  // The buttons that can take the focus now, in reading order.
  std::vector<Button*> Focusables() const;
  bool CanFocus(const Button& button) const;
  // The ring, above everything.
  void DrawRing(Canvas& canvas) const;
  // A frame of `seconds` passed: the ring goes on settling on the button it shows on.
  void Advance(float seconds);
  // The ring as it is drawn now: its outline and colours, with alpha as it fades in. None
  // while it is not shown.
  struct Ring {
    RingShape shape;
    RingColors colors;
    // The opaque colours it was told apart from.
    Color element;
    Color behind;
  };
  std::optional<Ring> CurrentRing() const;

 private:
  enum class Reach { None, AfterScrolling, Now };
  Reach Reachable(const Button& button) const;
  // Focuses `button`, scrolls it into view and shows the ring.
  void FocusOn(Button& button);
  // Shows the ring on the focus, or on a new one when the focus is lost; true when the
  // focus was there already with the ring shown, so that a key may act on it.
  bool Settle(const std::vector<Button*>& focusables);
  // The colour a sprite shows on average, alpha-weighted, cached by its texture and region.
  Color MeanColor(const Image& image) const;
  // What is drawn before `button` over all of `area`, blended down to one opaque colour.
  Color ColorBefore(const Button& button, RectF area) const;
  // What `button` shows over its whole rectangle: its own image and those of its children
  // that cover it, over what is drawn before it there.
  Color ElementColor(const Button& button) const;

  const UiSystem& ui_;
  Handle<Button> focus_;
  // Where the focus was when last seen, to find the nearest button once it is gone.
  RectF lastRect_;
  // The focus group it was in, to look there first once it is gone.
  Handle<FocusGroup> lastGroup_;
  bool hadFocus_ = false;
  bool ringVisible_ = false;
  // The button the ring last settled on, and for how long, while it shows.
  Handle<Button> ringOn_;
  float ringFor_ = 0;
  mutable std::map<std::pair<std::uint64_t, std::uint64_t>, Color> spriteMeans_;
};

}  // namespace engine
