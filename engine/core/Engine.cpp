#include "engine/core/Engine.h"

#include "engine/core/ui/Layout.h"

#include <cassert>
#include <chrono>

#include "engine/core/DrawList.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/core/ui/Layout.h"
#include "engine/core/ui/UiSystem.h"

namespace engine {

namespace {
Engine* current = nullptr;

std::filesystem::path PrefsFile(const EngineConfig& config) {
  return config.dataDir.empty() ? std::filesystem::path() : config.dataDir / kPrefsFileName;
}
}  // namespace

Engine::Engine(EngineConfig config, Platform* platform)
    : config_(std::move(config)),
      platform_(platform),
      resources_(config_.assetDir, config_.imageBudgetBytes),
      prefs_(PrefsFile(config_)),
      application_(config_.version, config_.productName,
                   config_.culture.empty() ? Application::CultureFromEnvironment() : config_.culture) {
  assert(!current && "only one engine may live at a time");
  current = this;
  random_.Seed(config_.seeded
                   ? config_.seed
                   : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  if (platform_) {
    resources_.SetCodec(&platform_->codec());
    resources_.SetAudioDecoder(platform_->audioDecoder());
    application_.SetPlatform(platform_);
  }
  scenes_ = std::make_unique<SceneManager>();
  tweens_ = std::make_unique<Tweens>();
  ui_ = std::make_unique<UiSystem>(*scenes_, &application_);
  frame_ = std::make_unique<DrawList>();
  presented_ = std::make_unique<DrawList>();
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

std::vector<InputEvent> Engine::TakeWindowEvents(std::vector<InputEvent> events) {
  std::vector<InputEvent> rest;
  rest.reserve(events.size());
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputKind::FocusLost:
      case InputKind::FocusGained: {
        const bool focused = e.kind == InputKind::FocusGained;
        if (application_.focused() == focused) break;
        application_.SetFocused(focused);
        scenes_->NotifyApplicationFocus(focused);
        break;
      }
      case InputKind::Hidden:
      case InputKind::Shown: application_.SetVisible(e.kind == InputKind::Shown); break;
      default: rest.push_back(e);
    }
  }
  return rest;
}

void Engine::UpdateSuspension() {
  const bool suspended = application_.suspended();
  if (suspended == suspendedNotified_) return;
  suspendedNotified_ = suspended;
  // A press begun before the suspension must not click when it is released after.
  if (suspended) ui_->CancelPress();
  scenes_->NotifyApplicationPause(suspended);
}

void Engine::Step(float realSeconds) {
  std::vector<InputEvent> events = TakeWindowEvents(platform_ ? platform_->PollEvents() : std::vector<InputEvent>{});
  if (!application_.visible()) {
    // Hidden: no input reaches the game, but closing the window still quits.
    for (const InputEvent& e : events)
      if (e.kind == InputKind::Quit) application_.Quit();
    ui_->DiscardInjected();
    UpdateSuspension();
    return;
  }
  // From here until the scene load at the end, code of the scene is on the stack: it must not
  // swap the scene under itself (LoadSceneNow refuses). Cleared also when a step throws.
  struct FrameStepMark {
    SceneManager& scenes;
    ~FrameStepMark() { scenes.SetInFrameStep(false); }
  } mark{*scenes_};
  scenes_->SetInFrameStep(true);
  UpdateSuspension();
  // A resize or a turn is laid out before this frame's taps are placed and before it is drawn.
  Relayout();
  time_.BeginInput();
  ui_->BeginFrame(std::move(events));
  if (ui_->quitRequested()) application_.Quit();
  // A click may have put a full-screen view up (or taken it down): this frame already obeys.
  UpdateSuspension();
  const bool held = application_.held();
  if (held)
    time_.BeginHeldFrame(realSeconds);
  else
    time_.BeginFrame(realSeconds);
  scenes_->StepStart(held);
  scenes_->StepFrame(held);
  if (!held) {
    scenes_->StepTasks(false);
    scenes_->StepInvokes();
    tweens_->Step(time_.deltaTime());
  }
  ui_->Advance(time_.appDeltaTime());
  if (platform_ && platform_->drawsEveryFrame()) Draw();
  PumpAudio(realSeconds);
  if (!held) scenes_->StepTasks(true);
  scenes_->FlushDestroyed();
  scenes_->SetInFrameStep(false);
  scenes_->ApplyPendingLoad();
  // A scene just loaded is laid out for this screen before anything draws it.
  Relayout();
  // Nothing of this frame's code is on the stack any more.
  scenes_->ReleaseDestroyed();
  // Pictures let go this frame (a list scrolled, a panel hidden) leave the cache now, not at
  // the next load; under the budget this is one comparison.
  resources_.TrimImages();
  UpdateSuspension();
}

void Engine::Relayout() {
  const ScreenFrame frame = application_.screenFrame();
  if (laidOut_ && frame == laidOutFrame_ && scenes_->loadCount() == laidOutLoad_) return;
  laidOut_ = true;
  laidOutFrame_ = frame;
  laidOutLoad_ = scenes_->loadCount();
  TellScreenListeners(frame);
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
  frame_->Reset();
  frame_->Clear(Color::Black());
  ui_->Draw(*frame_);
  if (presentedFrames_ > 0 && frame_->SamePicture(*presented_) && platform_->lastFrameIntact()) {
    ++unchangedFrames_;
    ++stillStreak_;
    NoteSceneShown(true);
    return;
  }
  Canvas& canvas = platform_->BeginFrame();
  frame_->Replay(canvas, application_.visibleRect());
  platform_->EndFrame();
  std::swap(frame_, presented_);
  ++presentedFrames_;
  stillStreak_ = 0;
  NoteSceneShown(false);
}

bool Engine::newSceneUnshown() const { return scenes_->loadCount() != shownSceneLoad_; }

void Engine::NoteSceneShown(bool unchanged) {
  const Scene* scene = scenes_->activeScene();
  if (!scene) return;
  const bool first = scenes_->loadCount() != shownSceneLoad_;
  if (!first && (shownSceneSettled_ || !unchanged)) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
  if (first) {
    shownSceneLoad_ = scenes_->loadCount();
    shownSceneSettled_ = false;
    LogDetail("scene " + scene->name() + " shown " + std::to_string(ms.count()) + " ms after the engine started");
  } else {
    shownSceneSettled_ = true;
    LogDetail("scene " + scene->name() + " settled " + std::to_string(ms.count()) + " ms after the engine started");
  }
}

}  // namespace engine
