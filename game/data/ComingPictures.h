#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pictures a browser page may still be bringing after start (the resource store's
// packages): which of those a stage, a chapter page or a gallery entry shows are on their way,
// how far they have come, and asking for them to come next. On the desktop nothing is coming.
namespace ComingPictures {

// What a stage's board shows: its picture, silhouette and blurs, and the card faces and back.
std::vector<std::string> OfStage(std::int32_t stageId);
// What a chapter's page shows: its header and silhouette, its stages' thumbnails and their
// pictures' silhouettes.
std::vector<std::string> OfChapter(std::int32_t chapterId);
// What a gallery entry shows, and its picture.
std::vector<std::string> OfIllust(std::int32_t illustId);

struct State {
  bool coming = false;
  // Of the packages bringing them, what has come over what they hold, 0 to 1.
  float progress = 1;
};
State Of(const std::vector<std::string>& paths);

// Asks for the packages bringing `paths` to come next, the first path's first.
void Hurry(const std::vector<std::string>& paths);

// Grows each time a package arrives: a screen showing something coming redraws when it changes.
std::uint64_t Arrivals();

// "45%", and "Downloading 45%", as a screen shows a state still coming.
std::string Percent(const State& state);
std::string Caption(const State& state);

}  // namespace ComingPictures
