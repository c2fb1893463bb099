#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "BenchBoard.h"
#include "engine/core/Engine.h"
#include "play/CardObject.h"
#include "play/GameManager.h"

namespace {

// Two cards that differ, on the board, for turning while a benchmark runs.
std::pair<CardObject*, CardObject*> TwoDifferentCards(GameManager& gm) {
  CardObject* first = gm.cardList.at(0).get();
  CardObject* second = nullptr;
  for (auto& card : gm.cardList)
    if (card.get() && card->uiImage.get()->sprite != first->uiImage.get()->sprite) second = card.get();
  return {first, second};
}

// Stage 5 is dealt on the 30-card layout. A card is turned every half second, which starts the
// timer and keeps it running, so consecutive frames differ and a draw replays the whole frame
// rather than finding it unchanged; the counters tell how many frames were presented and skipped.
void BM_FrameOf30CardBoard(benchmark::State& state, bool draw) {
  bench_board::ThirtyCardBoard board;
  engine::Engine& engine = board.engine;
  GameManager& gm = *GameManager::i();
  auto [first, second] = TwoDifferentCards(gm);
  const long long presentedBefore = engine.presentedFrames();
  const long long unchangedBefore = engine.unchangedFrames();
  long frame = 0;
  for (auto _ : state) {
    if (frame % 30 == 0) first->DoOnClickCard();
    if (frame % 30 == 6) second->DoOnClickCard();
    if (gm.time - gm.startTime < 20) gm.AddTimer();
    engine.Step(1.f / 60.f);
    if (draw) engine.Draw();
    ++frame;
  }
  state.SetLabel(std::to_string(gm.cardList.size()) + " cards");
  if (draw) {
    state.counters["presented"] = static_cast<double>(engine.presentedFrames() - presentedBefore);
    state.counters["unchanged"] = static_cast<double>(engine.unchangedFrames() - unchangedBefore);
  }
}

BENCHMARK_CAPTURE(BM_FrameOf30CardBoard, step_only, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameOf30CardBoard, step_and_software_draw, true)->Unit(benchmark::kMillisecond);

// A frame of play on the 30-card board, drawn: two cards that differ are turned every half
// second and turn back, the timer runs, and the background shows between two blur levels as it
// does once some pairs are found.
void BM_FrameDuringPlay(benchmark::State& state) {
  bench_board::ThirtyCardBoard board;
  engine::Engine& engine = board.engine;
  GameManager& gm = *GameManager::i();
  gm.uiBackground->material->SetFloat("_GaussianBlurFade", 0.6f);
  auto [first, second] = TwoDifferentCards(gm);
  long frame = 0;
  for (auto _ : state) {
    if (frame % 30 == 0) first->DoOnClickCard();
    if (frame % 30 == 6) second->DoOnClickCard();
    // The stage never runs out of time here.
    if (gm.time - gm.startTime < 20) gm.AddTimer();
    engine.Step(1.f / 60.f);
    engine.Draw();
    ++frame;
  }
}
BENCHMARK(BM_FrameDuringPlay)->Unit(benchmark::kMillisecond);

}  // namespace
