#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "simplayer/PlayerModel.h"

namespace engine {
class Engine;
class HeadlessPlatform;
}  // namespace engine

namespace simplayer {

struct PlayResult {
  bool cleared = false;
  // The game's own clock at the end: from the first tap to the last pair (or to the limit).
  double seconds = 0;
  // Pairs of cards turned.
  int turns = 0;
};

// The game on the headless backend, as `veyrin --headless --stage N` runs it, with no ads
// filled (a player who is shown none), for one stage played again and again through the end
// panels' retry. One engine per process at a time: the game's singletons are the engine's.
class GameSession {
 public:
  // `assetDir` holds the game's assets with the table to play; `dataDir` an empty folder for
  // the progress and logs. The engine's dice (the deals) start from `seed`. `frameSeconds` is
  // the fixed frame the engine is stepped by.
  GameSession(const std::filesystem::path& assetDir, const std::filesystem::path& dataDir, std::uint64_t seed,
              float frameSeconds);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Starts the game on this stage; throws std::runtime_error when it is not dealt.
  void Deal(int stageId);
  // Plays the dealt board to its end: cleared, or out of time.
  PlayResult Play(const PlayerModel& model, Dice& dice);
  // Taps retry on the end panel and waits for the next deal.
  void Retry();

  engine::Engine& engine() { return *engine_; }

 private:
  float frame_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace simplayer
