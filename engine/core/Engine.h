#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/Time.h"
#include "engine/core/audio/AudioMixer.h"

namespace engine {

class DrawList;
class Platform;
class SceneManager;
struct InputEvent;
class Tweens;
class UiSystem;

// The preferences' file in the data folder.
inline constexpr const char* kPrefsFileName = "prefs.json";

struct EngineConfig {
  std::filesystem::path assetDir{};
  // Preferences and every file the game writes live here; empty keeps preferences in memory.
  std::filesystem::path dataDir{};
  std::uint64_t seed = 0;
  bool seeded = false;  // otherwise seeded from the clock
  std::string version = "0.0.0";
  std::string productName = "Game";
  std::string culture{};  // empty: from the environment
  // Decoded pixels kept for images no screen shows any more (see ResourceStore).
  std::size_t imageBudgetBytes = ResourceStore::kDefaultImageBudgetBytes;
};

// The one engine instance of the process: owns every service and steps the frame.
// It installs itself as the current engine while it lives.
class Engine {
 public:
  explicit Engine(EngineConfig config, Platform* platform = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  const EngineConfig& config() const { return config_; }
  Time& time() { return time_; }
  Random& random() { return random_; }
  ResourceStore& resources() { return resources_; }
  Prefs& prefs() { return prefs_; }
  Application& application() { return application_; }
  SceneManager& scenes() { return *scenes_; }
  Tweens& tweens() { return *tweens_; }
  UiSystem& ui() { return *ui_; }
  AudioMixer& mixer() { return mixer_; }
  Platform* platform() { return platform_; }

  // One frame: input, start, frame steps, tasks, delayed calls, tweens, drawing (when the
  // platform draws every frame), end-of-frame waits, deferred destruction, scene change.
  // While the window is hidden nothing but the window events is handled; while the game is
  // held only overlays step (see Application::suspended).
  void Step(float realSeconds);
  // Draws the current frame into the platform's canvas and presents it, unless its picture
  // equals the one last presented and that is still on screen: a still screen costs nothing.
  void Draw();
  // Frames drawn and presented, and frames found unchanged and skipped.
  long long presentedFrames() const { return presentedFrames_; }
  long long unchangedFrames() const { return unchangedFrames_; }
  // Frames drawn in a row since the picture last changed.
  long long stillStreak() const { return stillStreak_; }
  // A scene was loaded at the end of the last step and is not on screen yet: a window should
  // run the frame that shows it at once, not at the next tick.
  bool newSceneUnshown() const;

 private:
  void PumpAudio(float realSeconds);
  // Tells the screen listeners when the screen's frame changed or a scene was loaded.
  void Relayout();
  bool laidOut_ = false;
  ScreenFrame laidOutFrame_;
  std::uint64_t laidOutLoad_ = 0;
  // Tells the log (details) when a scene's first frame is presented and when its picture first
  // stays the same from one frame to the next: how long start-up and scene changes take.
  void NoteSceneShown(bool unchanged);
  std::uint64_t shownSceneLoad_ = 0;
  bool shownSceneSettled_ = false;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  // Applies the window events among `events` and returns the rest.
  std::vector<InputEvent> TakeWindowEvents(std::vector<InputEvent> events);
  // Tells the components when the application's suspension starts or ends.
  void UpdateSuspension();
  bool suspendedNotified_ = false;
  // This frame's drawing calls, and those of the frame last presented.
  std::unique_ptr<DrawList> frame_;
  std::unique_ptr<DrawList> presented_;
  long long presentedFrames_ = 0;
  long long unchangedFrames_ = 0;
  long long stillStreak_ = 0;
  EngineConfig config_;
  Platform* platform_;
  Time time_;
  Random random_;
  ResourceStore resources_;
  Prefs prefs_;
  Application application_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<UiSystem> ui_;
  AudioMixer mixer_;
  double audioFrameDebt_ = 0;
};

// Shorthands for the current engine's services.
inline Time& GameTime() { return Engine::Current().time(); }
inline Random& GameRandom() { return Engine::Current().random(); }
inline ResourceStore& Resources() { return Engine::Current().resources(); }
inline Prefs& PlayerPrefs() { return Engine::Current().prefs(); }

}  // namespace engine
