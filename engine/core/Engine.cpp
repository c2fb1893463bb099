#include "engine/core/Engine.h"

#include <cassert>
#include <chrono>

#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/core/ui/UiSystem.h"

namespace engine {

namespace {
Engine* current = nullptr;

std::filesystem::path PrefsFile(const EngineConfig& config) {
  return config.dataDir.empty() ? std::filesystem::path() : config.dataDir / "prefs.json";
}
}  // namespace

Engine::Engine(EngineConfig config, Platform* platform)
    : config_(std::move(config)),
      platform_(platform),
      resources_(config_.assetDir),
      prefs_(PrefsFile(config_)),
      application_(config_.version, config_.productName,
                   config_.culture.empty() ? Application::CultureFromEnvironment() : config_.culture) {
  assert(!current && "only one engine may live at a time");
  current = this;
  random_.Seed(config_.seeded ? config_.seed
                              : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  if (platform_) {
    resources_.SetCodec(&platform_->codec());
    application_.SetPlatform(platform_);
  }
  scenes_ = std::make_unique<SceneManager>();
  tweens_ = std::make_unique<Tweens>();
  ui_ = std::make_unique<UiSystem>(*scenes_);
}

Engine::~Engine() {
  // Scene objects may reach the engine while they are destroyed.
  scenes_.reset();
  tweens_.reset();
  ui_.reset();
  current = nullptr;
}

Engine& Engine::Current() {
  assert(current && "no engine is running");
  return *current;
}

Engine* Engine::CurrentOrNull() { return current; }

void Engine::Step(float realSeconds) {
  time_.BeginFrame(realSeconds);
  ui_->BeginFrame(platform_ ? platform_->PollEvents() : std::vector<InputEvent>{});
  if (ui_->quitRequested()) application_.Quit();
  scenes_->StepStart();
  scenes_->StepFrame();
  scenes_->StepTasks(false);
  scenes_->StepInvokes();
  tweens_->Step(time_.deltaTime());
  if (platform_ && platform_->drawsEveryFrame()) Draw();
  PumpAudio(realSeconds);
  scenes_->StepTasks(true);
  scenes_->FlushDestroyed();
  scenes_->ApplyPendingLoad();
}

void Engine::PumpAudio(float realSeconds) {
  audioFrameDebt_ += static_cast<double>(realSeconds) * AudioMixer::kSampleRate;
  int frames = static_cast<int>(audioFrameDebt_);
  audioFrameDebt_ -= frames;
  if (frames <= 0) return;
  if (platform_)
    platform_->PumpAudio(mixer_, frames);
  else
    mixer_.Advance(frames);
}

void Engine::Draw() {
  if (!platform_) return;
  Canvas& canvas = platform_->BeginFrame();
  canvas.Clear(Color::Black());
  ui_->Draw(canvas);
  platform_->EndFrame();
}

}  // namespace engine
