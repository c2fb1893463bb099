#include <benchmark/benchmark.h>

#include "BenchBoard.h"
#include "engine/core/Engine.h"
#include "play/CardObject.h"
#include "play/GameManager.h"

namespace {

// Stage 5 is dealt on the 30-card layout.
void BM_FrameOf30CardBoard(benchmark::State& state, bool draw) {
  bench_board::ThirtyCardBoard board;
  engine::Engine& engine = board.engine;
  for (auto _ : state) {
    engine.Step(1.f / 60.f);
    if (draw) engine.Draw();
  }
  state.SetLabel(std::to_string(GameManager::i()->cardList.size()) + " cards");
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
  CardObject* first = gm.cardList.at(0).get();
  CardObject* second = nullptr;
  for (auto& card : gm.cardList)
    if (card.get() && card->uiImage.get()->sprite != first->uiImage.get()->sprite) second = card.get();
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
