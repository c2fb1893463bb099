/*
 * Remembers faces by place, using the count of cards seen as its clock. See stamps an entry with
 * that count and draws its lifetime; each lookup runs Fade first, so it never answers from an
 * expired entry.
 */
#include "simplayer/Memory.h"

#include <cmath>
#include <limits>

namespace simplayer {

void Memory::See(int place, const std::string& face) {
  ++seen_;
  double lifetime = std::numeric_limits<double>::infinity();
  if (!model_.perfectMemory) {
    // Inverse of p(n) = (1 + n/s)^-b at a uniform draw: P(lifetime > n) = p(n).
    const double u = 1 - dice_.Unit();
    // With scale 6 and exponent 1, u = 0.5 gives a lifetime of 6 cards. u is above 0, as the
    // negative power needs.
    lifetime = model_.memoryScale * (std::pow(u, -1 / model_.memoryExponent) - 1);
  }
  // Replaces any older entry, so a card seen again starts afresh with a new lifetime.
  known_[place] = {face, seen_, lifetime};
}

void Memory::Fade() {
  for (auto it = known_.begin(); it != known_.end();)
    it = seen_ - it->second.seenAt > it->second.lifetime ? known_.erase(it) : std::next(it);
}

std::optional<std::string> Memory::FaceAt(int place) {
  Fade();
  auto found = known_.find(place);
  if (found == known_.end()) return std::nullopt;
  return found->second.face;
}

std::optional<int> Memory::PlaceOf(const std::string& face, int except) {
  Fade();
  for (const auto& [place, entry] : known_)
    if (place != except && entry.face == face) return place;
  return std::nullopt;
}

std::optional<std::pair<int, int>> Memory::KnownPair() {
  Fade();
  std::map<std::string, int> firstPlace;
  for (const auto& [place, entry] : known_) {
    // emplace leaves an existing face untouched, so a failed insert means an earlier place already
    // shows it.
    auto [it, fresh] = firstPlace.emplace(entry.face, place);
    if (!fresh) return std::pair{it->second, place};
  }
  return std::nullopt;
}

}  // namespace simplayer
