#pragma once

namespace engine {

// The game clock. Everything the game waits for reads scaled time from here, never a wall clock.
class Time {
 public:
  // Seconds of scaled game time of the current frame.
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Frame time smoothed over recent frames (scaled).
  float smoothDeltaTime() const { return smoothDeltaTime_; }
  // Scaled seconds since the engine started.
  double time() const { return time_; }
  long long frameCount() const { return frameCount_; }
  // The frame whose code runs now: while a frame's input is handled, before BeginFrame counts
  // it, that is the coming one.
  long long runningFrame() const { return frameCount_ + (inputFirst_ ? 1 : 0); }
  // Seconds the application has been on screen: advances in every frame while the window is
  // shown, also while the game is held by a full-screen overlay. Outside services (ads, the
  // notices drawn over them) count on it; the game's own waits never do.
  double appTime() const { return appTime_; }
  float appDeltaTime() const { return appDeltaTime_; }

  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Called by the engine before it hands a frame's input out, ahead of BeginFrame.
  void BeginInput() { inputFirst_ = true; }

  // Called by the engine at the start of each frame with the real seconds since the last one.
  void BeginFrame(float realSeconds) {
    inputFirst_ = false;
    if (realSeconds > kMaxFrameSeconds) realSeconds = kMaxFrameSeconds;
    if (realSeconds < 0) realSeconds = 0;
    unscaledDeltaTime_ = realSeconds;
    deltaTime_ = realSeconds * timeScale_;
    smoothDeltaTime_ = frameCount_ == 0 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2f;
    time_ += deltaTime_;
    ++frameCount_;
    AdvanceApp(realSeconds);
  }

  // A frame while the game is held: game time stands still, the application's clock runs.
  void BeginHeldFrame(float realSeconds) {
    inputFirst_ = false;
    deltaTime_ = 0;
    unscaledDeltaTime_ = 0;
    AdvanceApp(realSeconds);
  }

  // A stall longer than this (a dragged window, a debugger) counts as this long.
  static constexpr float kMaxFrameSeconds = 1.f / 3.f;

 private:
  void AdvanceApp(float realSeconds) {
    if (realSeconds > kMaxFrameSeconds) realSeconds = kMaxFrameSeconds;
    if (realSeconds < 0) realSeconds = 0;
    appDeltaTime_ = realSeconds;
    appTime_ += realSeconds;
  }

  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float smoothDeltaTime_ = 0;
  double time_ = 0;
  long long frameCount_ = 0;
  bool inputFirst_ = false;
  float timeScale_ = 1;
  int targetFrameRate_ = 60;
  double appTime_ = 0;
  float appDeltaTime_ = 0;
};

}  // namespace engine
