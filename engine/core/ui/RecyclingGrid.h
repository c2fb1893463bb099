#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace engine {

class SceneObject;
class ScrollView;

// A list of `count` entries laid out as ContentGrid lays out cells, which keeps scene objects
// only for the entries its scroll view shows, `marginLines` lines either side, the first and
// last entry and the one holding the keyboard's focus. An item object leaving that set is
// recycled for an entry coming into it, so a list of ten thousand entries costs what one of
// twenty does.
//
// It stands on the content of a scroll view and sizes it to the whole list, so that dragging
// and the wheel reach every entry. The first and last entries are kept so that reading order
// runs round the list's ends as before (Tab from above the list reaches its start, Shift+Tab
// from below it its end); the focused one so that the focus survives a scroll that takes it
// out of view and brings it back in on the next key.
//
// The owner supplies three calls: `create` makes an item object under the content (it may
// copy a template; none when it cannot), `bind` fills an item for an entry (its content loaded then), `unbind`
// empties it when it is recycled (its content let go, so that the resource store may evict
// it). A spare item is hidden and named "Spare".
class RecyclingGrid : public Component {
 public:
  RecyclingGrid() = default;
  // A copy takes the settings and calls, not the items: those belong to the original's content.
  RecyclingGrid(const RecyclingGrid& other);

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Vec2 padding{0, 0};
  // Cells across the scrolling direction; 0: as many as fit in the content's size as built.
  // With a given count, a single short line is centred.
  int across = 0;
  // Lines run down the content and the list scrolls sideways (one line is a column).
  bool horizontal = false;
  // Lines kept beyond each edge of the view, so that the next entry a key moves to exists.
  int marginLines = 1;

  std::function<SceneObject*(SceneObject& content)> create;
  std::function<void(SceneObject& item, int index)> bind;
  std::function<void(SceneObject& item, int index)> unbind;

  // Sets the number of entries, sizes the content for them and binds every shown item again
  // (the entries' data may have changed). The scroll position is kept, inside the new size.
  void SetCount(int count);
  int count() const { return count_; }
  // Brings the items in line with where the view stands now; cheap when nothing moved. The
  // view calls it whenever it scrolls, and the grid itself every frame.
  void Refresh();
  // The content was given a new size (its view was laid out again): the line length is found
  // again from `baseSize` and the items move to their new cells. The content's top left must
  // be where the view starts.
  void Resize(Vec2 baseSize);
  // Moves the content so that entry `index` lies in the view (its start, when it is longer).
  void ScrollTo(int index);

  // The item showing entry `index`, when it exists now.
  SceneObject* ItemAt(int index) const;
  // The entry an item shows; -1 for a spare or a stranger.
  int IndexOf(const SceneObject& item) const;
  // Item objects made so far, shown or spare.
  int itemCount() const { return static_cast<int>(slots_.size()); }
  // Where entry `index`'s cell centre lies, relative to the content's centre.
  Vec2 CellCentre(int index) const;

 protected:
  void OnFrame() override { Refresh(); }
  void OnShow() override;

 private:
  struct Slot {
    Handle<SceneObject> object;
    int index = -1;
  };
  struct Range {
    int first = 0, last = 0;  // [first, last)
    bool operator==(const Range&) const = default;
  };
  void Measure();
  void Layout();
  void Connect();
  Range Wanted() const;
  int FocusedIndex() const;
  bool Keeps(const Range& range, int focused, int index) const;
  void Place(Slot& slot, int index);
  void Release(Slot& slot);

  int count_ = 0;
  bool measured_ = false;
  Vec2 baseSize_;
  int perLine_ = 1;
  int lines_ = 0;
  Vec2 size_;
  Vec2 origin_;  // the block's top left, from the content's top left
  std::vector<Slot> slots_;
  Range bound_;
  int boundFocus_ = -1;
  bool stale_ = true;
  // A bind that scrolls the view must not start another pass over the items mid-way.
  bool refreshing_ = false;
  Handle<ScrollView> view_;
};

}  // namespace engine
