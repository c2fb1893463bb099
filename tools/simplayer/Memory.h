#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "simplayer/PlayerModel.h"

namespace simplayer {

// What the player remembers of the board: faces at places, each seen card fading as more
// cards are seen after it. Whether a memory lasts is drawn once, when the card is seen: it
// holds until `lifetime` more cards have been seen, drawn so that it is still there after n
// cards with the model's p(n). A forgotten card stays forgotten until seen again, as a real
// player's does.
class Memory {
 public:
  Memory(const PlayerModel& model, Dice& dice) : model_(model), dice_(dice) {}

  // The player has just seen `face` at place `place`.
  void See(int place, const std::string& face);
  // The place left the board (its pair was taken).
  void Forget(int place) { known_.erase(place); }
  // The face remembered at the place, if still remembered.
  std::optional<std::string> FaceAt(int place);
  // A remembered place other than `except` showing `face`.
  std::optional<int> PlaceOf(const std::string& face, int except);
  // Two remembered places with the same face, if any.
  std::optional<std::pair<int, int>> KnownPair();
  int cardsSeen() const { return seen_; }

 private:
  struct Entry {
    std::string face;
    int seenAt;
    double lifetime;
  };
  // Drops what has faded by now.
  void Fade();

  const PlayerModel& model_;
  Dice& dice_;
  std::map<int, Entry> known_;
  int seen_ = 0;
};

}  // namespace simplayer
