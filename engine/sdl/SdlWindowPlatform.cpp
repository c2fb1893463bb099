#include "engine/sdl/SdlWindowPlatform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Log.h"
#include "engine/core/ScreenView.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/SdlCanvas.h"
#include "engine/sdl/SdlCodec.h"
#include "engine/sdl/SdlGamepads.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlWindowState.h"
#include "engine/sdl/XErrors.h"

namespace engine {

bool IsSoftwareGlRenderer(std::string_view glRenderer) {
  constexpr std::string_view kSoftware[] = {"llvmpipe",    "softpipe",           "swrast", "software rasterizer",
                                            "swiftshader", "basic render driver"};
  std::string lower(glRenderer);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::any_of(std::begin(kSoftware), std::end(kSoftware),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

namespace {

// Whether a press waits in the queue: a button, a touch, a key.
bool PressQueued() {
  return SDL_HasEvent(SDL_MOUSEBUTTONDOWN) || SDL_HasEvent(SDL_FINGERDOWN) || SDL_HasEvent(SDL_KEYDOWN) ||
         SDL_HasEvent(SDL_CONTROLLERBUTTONDOWN);
}

// The wait between two frames, cut short by a press, so a tap is answered at once instead of at
// the next tick (up to a frame later); moves and other events wait for the tick as before. With
// nothing queued it sleeps until an event comes; with a move queued, which would end that sleep
// at once, it looks again every couple of milliseconds.
void SleepUntilPress(Uint32 ms) {
  constexpr Uint64 kLookEveryMs = 2;
  const Uint64 end = SDL_GetTicks64() + ms;
  for (;;) {
    SDL_PumpEvents();
    if (PressQueued()) return;
    const Uint64 now = SDL_GetTicks64();
    if (now >= end) return;
    const auto left = static_cast<Uint32>(end - now);
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
      SDL_Delay(std::min(left, static_cast<Uint32>(kLookEveryMs)));
    else
      SDL_WaitEventTimeout(nullptr, static_cast<int>(left));
  }
}

// Threads that decode pictures beside the game: a screen that opens with twenty of them waits for
// the slowest, not for their sum. A core is left to the game and one to the renderer's own.
int PictureDecodeThreads() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 2, 1, 4);
}

constexpr int kDesignW = static_cast<int>(kDesignWidth);
constexpr int kDesignH = static_cast<int>(kDesignHeight);
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

bool EnvironmentHas(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Whether the comma-separated list of driver names holds `driver` (SDL ignores their case).
bool ListNames(std::string_view list, std::string_view driver) {
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// The focus's keys: arrows (the keypad's too, whatever Num Lock says), and Tab or
// Shift+Tab; held, they repeat.
std::optional<InputEvent> FocusKey(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_8: return InputEvent::Navigate(Direction::Up);
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_2: return InputEvent::Navigate(Direction::Down);
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_KP_4: return InputEvent::Navigate(Direction::Left);
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_KP_6: return InputEvent::Navigate(Direction::Right);
    case SDL_SCANCODE_TAB: return InputEvent((key.mod & KMOD_SHIFT) ? InputKind::FocusPrevious : InputKind::FocusNext);
    default: return std::nullopt;
  }
}

// Whether SDL_RENDER_DRIVER asks for the software renderer. The window's surface is then kept
// off OpenGL too, so nothing reaches a driver that may end the process on a fault.
bool SoftwareRendererAsked() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver && SDL_strcasecmp(driver, "software") == 0;
}

// GL_RENDERER of the current OpenGL context. The name is cut short: it is only ever shown in a
// log line.
std::string CurrentGlRendererName() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return {};
  const unsigned char* name = getString(kGlRenderer);
  if (!name) return {};
  std::string text(reinterpret_cast<const char*>(name));
  constexpr std::size_t kMostShown = 96;
  if (text.size() > kMostShown) text.resize(kMostShown);
  return text;
}

// GL_RENDERER of the renderer's OpenGL context, empty when it draws through none.
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string_view(info.name).substr(0, 6) != "opengl")
    return {};
  return CurrentGlRendererName();
}

// Whether the machine shows no graphics device that OpenGL could draw on (a DRM node, NVIDIA's
// or WSL's), on a video driver that would draw through one: its OpenGL can only be a software
// one, known without loading it (on Mesa's llvmpipe that costs some 70 ms and 50 MB that stay).
bool NoGraphicsDevice() {
#if defined(__linux__)
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view used = driver ? driver : "";
  if (used != "x11" && used != "wayland") return false;
  std::error_code error;
  for (const char* node : {"/dev/dri", "/dev/nvidiactl", "/dev/nvidia0", "/dev/dxg"})
    if (std::filesystem::exists(node, error)) return false;
  return true;
#else
  return false;
#endif
}

// Mesa's software OpenGL (llvmpipe, where there is no GPU) draws with a thread per core and wakes
// them all for every frame; the game redraws a few small parts of a phone-sized window a frame,
// which four threads draw as fast for less processor time (a board played on 15 cores: 29 % of
// a core with a thread per core, 20 % with four). A player's own LP_NUM_THREADS wins; GPU
// drivers never read it.
void LimitSoftwareGlThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  const std::string threads = std::to_string(std::clamp(cores, 1u, 4u));
  setenv("LP_NUM_THREADS", threads.c_str(), 0);
}

// Video and events stay initialised while the window lives; SDL counts subsystem users.
class VideoSubsystem {
 public:
  explicit VideoSubsystem(const std::string& driver) : driverSet_(!driver.empty()) {
    // A window on no screen would run unseen until killed.
    if (!driverSet_ && !EnvironmentHas("SDL_VIDEODRIVER") && !EnvironmentHas("DISPLAY") &&
        !EnvironmentHas("WAYLAND_DISPLAY"))
      throw NoDisplayError("neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (driverSet_) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    // Mouse input must not come back as touches too; mouse events made from touches are skipped by id.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    LimitSoftwareGlThreads();
    // Before SDL opens the display: SDL's own X error handler then passes errors on to this
    // one, and no window call (creating it, its icon, its renderer) can end the game first.
    KeepXErrorsFromEndingTheGame();
    if (SDL_InitSubSystem(kSubsystems) != 0) {
      std::string error = sdl::LastError();
      if (driverSet_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      throw std::runtime_error("cannot start SDL video: " + error);
    }
    const char* current = SDL_GetCurrentVideoDriver();
    std::string_view used = current ? current : "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if ((used == "offscreen" || used == "dummy") && !ListNames(driver, used) &&
        !ListNames(requested ? requested : "", used)) {
      SDL_QuitSubSystem(kSubsystems);
      if (driverSet_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      throw NoDisplayError("SDL fell back to its " + std::string(used) + " video driver, which shows nothing");
    }
  }
  ~VideoSubsystem() {
    SDL_QuitSubSystem(kSubsystems);
    if (driverSet_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;

 private:
  bool driverSet_;
};

// Shrinks the requested size, keeping its ratio, so the window fits the usable display area.
void FitToDisplay(int& width, int& height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  double scale = std::min({1.0, usable.w * 0.95 / width, usable.h * 0.9 / height});
  if (scale >= 1.0) return;
  // The height follows the rounded width, so the window keeps the ratio as closely as pixels can.
  const double ratio = static_cast<double>(height) / width;
  width = std::max(1, static_cast<int>(width * scale));
  height = std::max(1, static_cast<int>(std::lround(width * ratio)));
}

std::string ScaleText(float scale) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(scale));
  return text;
}

// The desktop's scale for the window, with what it came from in the log (--verbose).
float DesktopScale(const SdlWindowConfig& config) {
  const WindowScale desktop = sdl::DesktopWindowScale();
  for (std::string_view source : desktop.ignored)
    LogDetail(std::string(source) + " holds no scale from " + ScaleText(kMinWindowScale) + " to " +
              ScaleText(kMaxWindowScale) + "; it is not followed");
  LogDetail("the desktop's scale: " + ScaleText(desktop.scale) + " (from " + std::string(desktop.from) + ")" +
            (config.scale ? "; the window's is " + ScaleText(*config.scale) + " (from --scale)" : ""));
  return desktop.scale;
}

// The configured size grown by `scale` and fitted to the display.
std::pair<int, int> ScaledSize(const SdlWindowConfig& config, float scale) {
  int width = std::max(1, static_cast<int>(std::lround(config.width * scale)));
  int height = std::max(1, static_cast<int>(std::lround(config.height * scale)));
  FitToDisplay(width, height);
  return {width, height};
}

// Where the window opens: where it was last time, kept on a display that is there now; else
// centred at the configured size, grown by the scale and fitted to the display.
WindowGeometry InitialPlace(const SdlWindowConfig& config, float desktopScale) {
  const float scale = config.scale.value_or(config.followDpi ? desktopScale : 1.f);
  if (config.remembered) {
    WindowGeometry saved = *config.remembered;
    // A size from before scales were kept that is the default one was opened unscaled, and was
    // never resized: it is the default now too.
    const bool unscaledDefault = saved.scale == 0 && saved.width == config.width && saved.height == config.height;
    if (config.scale || (config.followDpi && unscaledDefault)) {
      std::tie(saved.width, saved.height) = ScaledSize(config, scale);
    } else if (config.followDpi && saved.scale > 0 && saved.scale != desktopScale) {
      // Kept at another scale of the desktop: it grows or shrinks with it.
      const float change = desktopScale / saved.scale;
      saved.width = std::max(1, static_cast<int>(std::lround(saved.width * change)));
      saved.height = std::max(1, static_cast<int>(std::lround(saved.height * change)));
      FitToDisplay(saved.width, saved.height);
    }
    WindowGeometry place = PlaceRememberedWindow(saved, sdl::UsableDisplays(), kDesignW / 2, kDesignH / 2);
    place.hasPosition = place.hasPosition && sdl::DriverTellsPositions();
    return place;
  }
  WindowGeometry place;
  std::tie(place.width, place.height) = ScaledSize(config, scale);
  return place;
}

// Plays the engine's mixer through SDL's queue, so no callback runs on SDL's audio thread.
class AudioOutput {
 public:
  AudioOutput(bool enabled, const std::string& driver) {
    if (!enabled) return;
    driverSet_ = !driver.empty();
    if (driverSet_) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      LogWarning("no sound: " + sdl::LastError());
      return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      LogWarning("no sound device: " + sdl::LastError());
      return;
    }
    SDL_PauseAudioDevice(device_, 0);
    std::string name = "default device";
#if SDL_VERSION_ATLEAST(2, 24, 0)
    char* found = nullptr;
    SDL_AudioSpec deviceFormat{};
    if (SDL_GetDefaultAudioInfo(&found, &deviceFormat, 0) == 0 && found) {
      name = found;
      SDL_free(found);
    }
#endif
    const char* audioDriver = SDL_GetCurrentAudioDriver();
    deviceName_ = std::string(audioDriver ? audioDriver : "?") + ": " + name;
  }
  ~AudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (driverSet_) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  const std::string& deviceName() const { return deviceName_; }

  // While paused the device plays nothing and the mixer only advances. What was queued
  // belongs to the moment of pausing and is dropped rather than heard on resuming.
  void SetPaused(bool paused) {
    if (!device_ || paused == paused_) return;
    paused_ = paused;
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    if (paused) SDL_ClearQueuedAudio(device_);
  }

  void Pump(AudioMixer& mixer, int frames) {
    if (!device_ || paused_) {
      mixer.Advance(frames);
      return;
    }
    constexpr int kBytesPerFrame = AudioMixer::kChannels * 2;
    // About 90 ms: more queued sound would lag behind the game.
    constexpr int kMaxQueuedFrames = 4096;
    // Headroom against frame-time jitter when starting or after the device ran dry; enough
    // (with a frame's sound) to outlast a still window's sleep of three frames.
    constexpr int kPrimeFrames = 2048;
    int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / kBytesPerFrame);
    // After silence the sound fades in; otherwise it must join what is still playing.
    const bool ranDry = queued == 0;
    if (ranDry) {
      buffer_.assign(static_cast<std::size_t>(kPrimeFrames) * AudioMixer::kChannels, 0);
      SDL_QueueAudio(device_, buffer_.data(), kPrimeFrames * kBytesPerFrame);
      queued = kPrimeFrames;
    }
    // After a long frame only the latest sound is worth hearing; the rest is skipped in time.
    int mixed = std::clamp(kMaxQueuedFrames - queued, 0, frames);
    if (mixed == 0) {
      mixer.Advance(frames);
      return;
    }
    buffer_.resize(static_cast<std::size_t>(mixed) * AudioMixer::kChannels);
    if (ranDry) {
      mixer.Advance(frames - mixed);
      mixer.MixFadingIn(buffer_.data(), mixed);
    } else {
      mixer.MixAfterSkip(buffer_.data(), mixed, frames - mixed);
    }
    if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(mixed * kBytesPerFrame)) != 0)
      LogWarning("cannot queue sound: " + sdl::LastError());
  }

 private:
  bool driverSet_ = false;
  bool subsystem_ = false;
  bool paused_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::string deviceName_;
  std::vector<std::int16_t> buffer_;
};

sdl::TexturePtr CreateTarget(SDL_Renderer* renderer, RectI view) {
  sdl::TexturePtr target(
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, view.w, view.h));
  if (!target) return nullptr;
  SDL_SetTextureScaleMode(target.get(), SDL_ScaleModeLinear);
  // The frame is shown as it is; its alpha must not blend it with the bars' black.
  SDL_SetTextureBlendMode(target.get(), SDL_BLENDMODE_NONE);
  return target;
}

}  // namespace

struct SdlWindowPlatform::Impl {
  VideoSubsystem video;
  sdl::WindowPtr window;
  sdl::RendererPtr renderer;
  // Screenshots only: the frame is drawn again into it at one pixel per design pixel. Made for
  // each screenshot and let go after, since it is as large as a full picture; one is made at
  // start only to learn that the renderer can draw into textures.
  sdl::TexturePtr target;
  // The part of design space the window shows and the target holds; it follows the window's ratio.
  RectI view{0, 0, kDesignW, kDesignH};
  // The frame being drawn, or the last one.
  DrawList frame;
  // The window's picture at its drawable size, kept between frames so that a frame redraws only
  // what changed since the one drawn before it (`shown`); copied whole into the window to present.
  // The software renderer draws straight into the window's own surface, which keeps the picture
  // itself and is presented only where it changed (`directSurface`, then no store).
  sdl::TexturePtr store;
  Vec2 storeSize;
  bool directSurface = false;
  // Whether the store, or the window's surface, holds `shown` at its size.
  bool storeValid = false;
  std::string rendererReason;
  std::vector<RectI> presented;
  long long presentedPixels = 0;
  DrawList shown;
  // Between BeginFrame and EndFrame: a frame begun again before it ended was never drawn.
  bool frameOpen = false;
  SdlCodec codec{PictureDecodeThreads()};
  std::optional<SdlCanvas> canvas;
  std::optional<AudioOutput> audio;
  std::optional<SdlGamepads> gamepads;
  std::optional<SDL_FingerID> finger;
  Uint32 windowId = 0;
  // The window's state as last reported, so each change is reported once.
  bool hidden = false;
  bool focused = false;
  // Whether the window still shows the frame last presented.
  bool intact = false;
  // The window's place and size before it went full screen, to remember for the next run, and
  // its frame then, to put it back.
  WindowGeometry windowed;
  sdl::FrameExtents windowedFrame;
  // Kept with the window's size, so a size kept at another scale follows the desktop's change.
  float desktopScale = 1.f;

  explicit Impl(const SdlWindowConfig& config) : video(config.videoDriver) {
    const bool asked = config.renderer == SdlWindowConfig::Renderer::Software;
    bool software = asked || SoftwareRendererAsked();
    if (software) rendererReason = asked ? "asked for" : "asked for by SDL_RENDER_DRIVER";
    if (config.renderer == SdlWindowConfig::Renderer::Auto && !software && NoGraphicsDevice()) {
      software = true;
      rendererReason =
          "chosen by itself: no graphics device here (/dev/dri, /dev/nvidia*), so OpenGL would draw in software "
          "(--renderer opengl keeps it)";
    }
    desktopScale = DesktopScale(config);
    windowed = InitialPlace(config, desktopScale);
    const int x = windowed.hasPosition ? windowed.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = windowed.hasPosition ? windowed.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    window.reset(SDL_CreateWindow(config.title.c_str(), x, y, windowed.width, windowed.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) throw std::runtime_error("cannot open a window: " + sdl::LastError());
    // Half the design: below it the smallest texts would no longer be readable.
    SDL_SetWindowMinimumSize(window.get(), kDesignW / 2, kDesignH / 2);
    windowId = SDL_GetWindowID(window.get());
    if (!config.iconFile.empty()) sdl::SetWindowIconFromPng(window.get(), codec, config.iconFile);
    if (config.fullscreen || (config.remembered && config.remembered->fullscreen)) SetFullscreen(true);

    bool softwareGl = false;
    if (!software) {
      renderer.reset(SDL_CreateRenderer(
          window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE));
      if (renderer) view = VisibleDesignRect(DrawableSize());
      if (renderer) target = CreateTarget(renderer.get(), view);
      if (target) {
        const std::string gl = GlRendererName(renderer.get());
        softwareGl = IsSoftwareGlRenderer(gl);
        if (!softwareGl) {
          if (!gl.empty()) rendererReason = "OpenGL here is " + gl;
        } else if (config.renderer == SdlWindowConfig::Renderer::OpenGl) {
          rendererReason = "asked for, though OpenGL here is " + gl + ", which draws in software";
        } else {
          rendererReason =
              "chosen by itself: OpenGL here is " + gl + ", which draws in software (--renderer opengl keeps it)";
          target.reset();
        }
      }
    }
    if (!target) {
      if (!software && !softwareGl) {
        LogWarning("no accelerated renderer with render targets (" + sdl::LastError() +
                   "); drawing in software (--renderer software skips the attempt)");
        rendererReason = "no accelerated renderer could be made";
      }
      target.reset();
      // A window holds one renderer at a time: the accelerated one goes before the software one comes.
      renderer.reset();
      // The window's own surface, which the software renderer draws into, is otherwise shown
      // through OpenGL where SDL can.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
      if (!renderer) throw std::runtime_error("cannot create a renderer: " + sdl::LastError());
      view = VisibleDesignRect(DrawableSize());
      target = CreateTarget(renderer.get(), view);
      if (!target) throw std::runtime_error("cannot create the frame texture: " + sdl::LastError());
    }
    target.reset();
    SDL_RendererInfo info;
    directSurface =
        SDL_GetRendererInfo(renderer.get(), &info) == 0 && info.name && std::string_view(info.name) == "software";
    canvas.emplace(renderer.get(), config.assetDir);
    audio.emplace(config.audio, config.audioDriver);
    gamepads.emplace();

    // Creating a renderer may hide the window and show it again; only where it ends up is news.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    if (windowed.hasPosition && !IsFullscreen()) KeepFrameWhereAsked();
    Uint32 flags = SDL_GetWindowFlags(window.get());
    hidden = (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
  }

  ~Impl() {
    gamepads.reset();
    audio.reset();
    // Its textures belong to the renderer, so the canvas goes first.
    canvas.reset();
  }

  // A window manager may put the content, not the frame, where the window was asked to open;
  // it is moved to where it was remembered, so it neither opens nor is kept elsewhere.
  void KeepFrameWhereAsked() {
    const WindowGeometry now = sdl::ReadWindowGeometry(window.get());
    if (now.x == windowed.x && now.y == windowed.y) return;
    LogDetail("the window manager opened the window at " + std::to_string(now.x) + "," + std::to_string(now.y) +
              " instead of " + std::to_string(windowed.x) + "," + std::to_string(windowed.y) + "; moving it there");
    sdl::MoveFrameTo(window.get(), windowed.x, windowed.y, sdl::ReadFrameExtents(window.get()));
  }

  bool IsFullscreen() const { return (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) != 0; }

  void SetFullscreen(bool on) {
    if (on == IsFullscreen()) return;
    if (on) {
      windowed = sdl::ReadWindowGeometry(window.get());
      windowedFrame = sdl::ReadFrameExtents(window.get());
    }
    if (SDL_SetWindowFullscreen(window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      LogWarning(std::string("cannot ") + (on ? "enter" : "leave") + " full screen: " + sdl::LastError());
      return;
    }
    // Not every window manager gives the window back its place and size.
    if (!on) {
      SDL_SetWindowSize(window.get(), windowed.width, windowed.height);
      if (windowed.hasPosition) sdl::MoveFrameTo(window.get(), windowed.x, windowed.y, windowedFrame);
    }
    intact = false;
  }

  // F11 and Alt+Enter switch full screen. True when `e` is one of them, which then means
  // nothing else (Alt+Enter does not confirm).
  bool OnWindowKey(const SDL_Event& e) {
    if (!sdl::IsFullscreenToggle(e)) return false;
    if (!e.key.repeat) SetFullscreen(!IsFullscreen());
    return true;
  }

  Vec2 WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  Vec2 DrawableSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  void SetHidden(bool nowHidden, std::vector<InputEvent>& events) {
    if (hidden == nowHidden) return;
    hidden = nowHidden;
    if (!hidden) intact = false;
    audio->SetPaused(hidden);
    events.push_back({hidden ? InputKind::Hidden : InputKind::Shown, {}});
  }

  void SetFocused(bool nowFocused, std::vector<InputEvent>& events) {
    if (focused == nowFocused) return;
    focused = nowFocused;
    events.push_back({focused ? InputKind::FocusGained : InputKind::FocusLost, {}});
  }

  // Window managers report a minimise as hidden, minimised or both, and a restore as shown,
  // restored or maximised; they all come down to one change of state.
  void OnWindowEvent(Uint8 event, std::vector<InputEvent>& events, bool& quit) {
    switch (event) {
      case SDL_WINDOWEVENT_CLOSE: quit = true; break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocused(event == SDL_WINDOWEVENT_FOCUS_GAINED, events); break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: SetHidden(true, events); break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_MAXIMIZED: SetHidden(false, events); break;
      case SDL_WINDOWEVENT_EXPOSED: intact = false; break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
        intact = false;
        // The window's surface is made again at the new size.
        if (directSurface) storeValid = false;
        break;
      default: break;
    }
  }

  void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.timestamp = SDL_GetTicks();
    e.window.windowID = windowId;
    e.window.event = event;
    if (SDL_PushEvent(&e) < 0) LogWarning("cannot queue a window event: " + sdl::LastError());
  }

  void RecoverDevice() {
    LogWarning("the render device was reset; uploading images again");
    canvas->DropCaches();
    store.reset();
    storeValid = false;
  }

  // A window resized to another ratio shows another part of design space.
  void FollowWindowRatio() {
    RectI now = VisibleDesignRect(DrawableSize());
    if (now.x == view.x && now.y == view.y && now.w == view.w && now.h == view.h) return;
    view = now;
    intact = false;
    storeValid = false;
  }

  // Whether the window's surface may be drawn over where it changed: it holds the last frame at
  // this size.
  bool KeepSurface(Vec2 drawable) {
    if (storeSize.x != drawable.x || storeSize.y != drawable.y) {
      storeSize = drawable;
      storeValid = false;
    }
    return drawable.x >= 1 && drawable.y >= 1;
  }

  // A store of the drawable's size; none when the renderer cannot make one (then frames are
  // drawn whole, straight into the window).
  SDL_Texture* Store(Vec2 drawable) {
    if (store && storeSize.x == drawable.x && storeSize.y == drawable.y) return store.get();
    store.reset();
    storeValid = false;
    if (drawable.x < 1 || drawable.y < 1) return nullptr;
    store.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  static_cast<int>(drawable.x), static_cast<int>(drawable.y)));
    if (!store) {
      LogWarning("cannot keep the window's picture between frames (" + sdl::LastError() +
                 "); every frame is drawn whole");
      return nullptr;
    }
    SDL_SetTextureBlendMode(store.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(store.get(), SDL_ScaleModeNearest);
    storeSize = drawable;
    return store.get();
  }

  // The parts of the drawable to draw again, in whole pixels with a pixel to spare for filtered
  // edges; none for all of it.
  std::optional<std::vector<RectI>> Damage(const RectF& onScreen, Vec2 drawable) {
    if (!storeValid) return std::nullopt;
    const DrawList::Change change =
        frame.ChangeFrom(shown, [this](std::string_view utf8, RectF box, const TextStyle& style) {
          return canvas->TextBounds(utf8, box, style);
        });
    if (change.whole) return std::nullopt;
    const float sx = onScreen.w / static_cast<float>(view.w), sy = onScreen.h / static_cast<float>(view.h);
    std::vector<RectI> parts;
    for (const RectF& area : change.areas) {
      const float x = onScreen.x + (area.x - static_cast<float>(view.x)) * sx;
      const float y = onScreen.y + (area.y - static_cast<float>(view.y)) * sy;
      const int left = std::max(0, static_cast<int>(std::floor(x)) - 1);
      const int top = std::max(0, static_cast<int>(std::floor(y)) - 1);
      const int right = std::min(static_cast<int>(drawable.x), static_cast<int>(std::ceil(x + area.w * sx)) + 1);
      const int bottom = std::min(static_cast<int>(drawable.y), static_cast<int>(std::ceil(y + area.h * sy)) + 1);
      if (right > left && bottom > top) parts.push_back({left, top, right - left, bottom - top});
    }
    return parts;
  }
};

SdlWindowPlatform::SdlWindowPlatform(SdlWindowConfig config) : impl_(std::make_unique<Impl>(config)) {}

SdlWindowPlatform::~SdlWindowPlatform() = default;

ImageCodec& SdlWindowPlatform::codec() { return impl_->codec; }

SdlCanvas& SdlWindowPlatform::canvas() { return *impl_->canvas; }

std::string SdlWindowPlatform::rendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(impl_->renderer.get(), &info) != 0) return {};
  return info.name ? info.name : "";
}

const std::string& SdlWindowPlatform::rendererReason() const { return impl_->rendererReason; }

const std::vector<RectI>& SdlWindowPlatform::lastPresented() const { return impl_->presented; }

long long SdlWindowPlatform::presentedPixels() const { return impl_->presentedPixels; }

void SdlWindowPlatform::Resize(int width, int height) { SDL_SetWindowSize(impl_->window.get(), width, height); }

std::string SdlWindowPlatform::videoDriverName() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "";
}

std::string SdlWindowPlatform::audioDeviceName() const { return impl_->audio->deviceName(); }

WindowGeometry SdlWindowPlatform::geometry() const {
  const bool full = impl_->IsFullscreen();
  WindowGeometry g = full ? impl_->windowed : sdl::ReadWindowGeometry(impl_->window.get());
  g.fullscreen = full;
  g.scale = impl_->desktopScale;
  return g;
}

bool SdlWindowPlatform::fullscreen() const { return impl_->IsFullscreen(); }

void SdlWindowPlatform::SetFullscreen(bool on) { impl_->SetFullscreen(on); }

std::vector<InputEvent> SdlWindowPlatform::PollEvents() {
  std::vector<InputEvent> events;
  Vec2 windowSize = impl_->WindowSize();
  Vec2 drawableSize = impl_->DrawableSize();
  auto atWindowPoint = [&](float x, float y) { return WindowToDesign({x, y}, windowSize, drawableSize); };
  bool quit = false;
  const double now = static_cast<double>(SDL_GetTicks64()) / 1000.0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (impl_->OnWindowKey(e)) continue;
    if (impl_->gamepads->Handle(e, now, events)) continue;
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        events.push_back({e.type == SDL_MOUSEBUTTONDOWN ? InputKind::PointerDown : InputKind::PointerUp,
                          atWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
        events.push_back(
            {InputKind::PointerMove, atWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Only the first finger down drives the pointer until it lifts.
        if (e.type == SDL_FINGERDOWN && !impl_->finger) impl_->finger = e.tfinger.fingerId;
        if (impl_->finger != e.tfinger.fingerId) break;
        InputKind kind = e.type == SDL_FINGERDOWN ? InputKind::PointerDown
                         : e.type == SDL_FINGERUP ? InputKind::PointerUp
                                                  : InputKind::PointerMove;
        if (e.type == SDL_FINGERUP) impl_->finger.reset();
        events.push_back({kind, atWindowPoint(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y)});
        break;
      }
      case SDL_KEYUP:
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
          events.push_back({InputKind::BackKey, {}});
        break;
      case SDL_KEYDOWN: {
        // A held key repeats; confirming is one press.
        const SDL_Scancode code = e.key.keysym.scancode;
        if (!e.key.repeat &&
            (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER || code == SDL_SCANCODE_SPACE))
          events.push_back({InputKind::Submit, {}});
        else if (std::optional<InputEvent> focusKey = FocusKey(e.key.keysym))
          events.push_back(*focusKey);
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // SDL's y is up, away from the player; a notch the other way shows what lies below.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        const Vec2 notches{flip * e.wheel.preciseX, -flip * e.wheel.preciseY};
        if (notches.x == 0 && notches.y == 0) break;
        events.push_back(InputEvent::Scroll(
            atWindowPoint(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)), notches));
        break;
      }
      case SDL_WINDOWEVENT: impl_->OnWindowEvent(e.window.event, events, quit); break;
      case SDL_QUIT: quit = true; break;
      case SDL_RENDER_TARGETS_RESET:
        impl_->intact = false;
        impl_->storeValid = false;
        break;
      case SDL_RENDER_DEVICE_RESET:
        impl_->RecoverDevice();
        impl_->intact = false;
        break;
      default: break;
    }
  }
  impl_->gamepads->Tick(now, events);
  // Closing the last window sends both a close and a quit; the engine hears one.
  if (quit) events.push_back({InputKind::Quit, {}});
  return events;
}

Canvas& SdlWindowPlatform::BeginFrame() {
  impl_->FollowWindowRatio();
  // The frame before is what the store shows: the new one is drawn over it where they differ.
  if (impl_->frameOpen) impl_->storeValid = false;
  impl_->frameOpen = true;
  impl_->frame.swap(impl_->shown);
  impl_->frame.Reset();
  return impl_->frame;
}

void SdlWindowPlatform::EndFrame() {
  SDL_Renderer* r = impl_->renderer.get();
  const Vec2 drawable = impl_->DrawableSize();
  const RectI& view = impl_->view;
  RectF onScreen = ViewOnScreen(drawable, view);
  SDL_Texture* store = impl_->directSurface ? nullptr : impl_->Store(drawable);
  const bool kept = store || (impl_->directSurface && impl_->KeepSurface(drawable));
  if (store) SDL_SetRenderTarget(r, store);
  SdlCanvas& canvas = *impl_->canvas;
  const bool visible = onScreen.w > 0 && onScreen.h > 0;
  if (visible) {
    canvas.BeginFrame();
    canvas.SetView({static_cast<float>(view.x), static_cast<float>(view.y)}, onScreen,
                   {onScreen.w / static_cast<float>(view.w), onScreen.h / static_cast<float>(view.h)});
  }
  const std::optional<std::vector<RectI>> damage = kept && visible ? impl_->Damage(onScreen, drawable) : std::nullopt;
  if (!damage) {
    // Only bars need clearing; the frame's own clear covers the rest.
    if (onScreen.x > 0 || onScreen.y > 0 || onScreen.w < drawable.x || onScreen.h < drawable.y) {
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
    }
    if (visible) impl_->frame.Replay(canvas);
  } else {
    // The whole frame again within each part, over black as a whole frame is drawn; what
    // lies outside the part (a design pixel to spare) is left out.
    const float sx = onScreen.w / static_cast<float>(view.w), sy = onScreen.h / static_cast<float>(view.h);
    for (const RectI& part : *damage) {
      canvas.SetView({static_cast<float>(view.x), static_cast<float>(view.y)}, onScreen, {sx, sy});
      canvas.LimitTo(part);
      canvas.Clear(Color::Black());
      const RectF within{static_cast<float>(view.x) + (static_cast<float>(part.x) - onScreen.x) / sx - 1,
                         static_cast<float>(view.y) + (static_cast<float>(part.y) - onScreen.y) / sy - 1,
                         static_cast<float>(part.w) / sx + 2, static_cast<float>(part.h) / sy + 2};
      impl_->frame.ReplayWithin(canvas, within);
    }
  }
  if (store) {
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderCopy(r, store, nullptr, nullptr);
  }
  std::vector<RectI>& presented = impl_->presented;
  presented.clear();
  if (impl_->directSurface && damage && impl_->intact) {
    // The window still shows the frame before: only the parts drawn again go to the screen.
    std::vector<SDL_Rect> rects;
    for (const RectI& part : *damage) rects.push_back({part.x, part.y, part.w, part.h});
    SDL_RenderFlush(r);
    if (!rects.empty() &&
        SDL_UpdateWindowSurfaceRects(impl_->window.get(), rects.data(), static_cast<int>(rects.size())) != 0)
      LogWarning("cannot present the window's changed parts: " + sdl::LastError());
    presented = *damage;
  } else {
    SDL_RenderPresent(r);
    presented.push_back({0, 0, static_cast<int>(drawable.x), static_cast<int>(drawable.y)});
  }
  for (const RectI& part : presented) impl_->presentedPixels += static_cast<long long>(part.w) * part.h;
  impl_->storeValid = kept && visible;
  impl_->intact = true;
  impl_->frameOpen = false;
}

bool SdlWindowPlatform::lastFrameIntact() const { return impl_->intact; }

void SdlWindowPlatform::RaiseWindowEvent(InputKind kind) {
  // A window manager may ignore a minimise or restore, or answer it late; the event pushed
  // here makes the change certain, and the one the window manager may send is then no change.
  switch (kind) {
    case InputKind::FocusLost: impl_->PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); break;
    case InputKind::FocusGained: impl_->PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); break;
    case InputKind::Hidden:
      SDL_MinimizeWindow(impl_->window.get());
      impl_->PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
      break;
    case InputKind::Shown:
      SDL_RestoreWindow(impl_->window.get());
      impl_->PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
      break;
    default:
      LogWarning("RaiseWindowEvent takes FocusLost, FocusGained, Hidden or Shown, not input kind " +
                 std::to_string(static_cast<int>(kind)));
      break;
  }
}

std::optional<Bitmap> SdlWindowPlatform::ReadFrame() {
  SDL_Renderer* r = impl_->renderer.get();
  impl_->target = CreateTarget(r, impl_->view);
  if (!impl_->target) {
    LogError("cannot create the frame texture for a screenshot: " + sdl::LastError());
    return std::nullopt;
  }
  // The window's picture is scaled; a screenshot is the same frame at one pixel per design pixel.
  SDL_SetRenderTarget(r, impl_->target.get());
  SdlCanvas& canvas = *impl_->canvas;
  canvas.BeginFrame();
  canvas.SetOrigin({static_cast<float>(impl_->view.x), static_cast<float>(impl_->view.y)});
  impl_->frame.Replay(canvas);
  // Read inside a frame, the list may still hold clips it pushes later.
  canvas.DropClips();
  Bitmap frame(impl_->view.w, impl_->view.h);
  int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(), impl_->view.w * 4);
  SDL_SetRenderTarget(r, nullptr);
  impl_->target.reset();
  if (rc != 0) {
    LogError("cannot read the frame: " + sdl::LastError());
    return std::nullopt;
  }
  return frame;
}

std::optional<Bitmap> SdlWindowPlatform::ReadWindowPixels() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(impl_->renderer.get(), &w, &h) != 0 || w <= 0 || h <= 0) return std::nullopt;
  Bitmap pixels(w, h);
  if (SDL_RenderReadPixels(impl_->renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.pixels.data(), w * 4) != 0) {
    LogError("cannot read the window: " + sdl::LastError());
    return std::nullopt;
  }
  return pixels;
}

Vec2 SdlWindowPlatform::screenSize() const { return impl_->DrawableSize(); }

bool SdlWindowPlatform::OpenUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  LogWarning("cannot open " + url + ": " + sdl::LastError());
  return false;
}

void SdlWindowPlatform::PumpAudio(AudioMixer& mixer, int frames) { impl_->audio->Pump(mixer, frames); }

void SdlWindowPlatform::Run(const std::function<bool(float realSeconds)>& step, int targetFps,
                            const std::function<bool()>& still, const std::function<bool()>& hurry) {
  // A still window wakes for every kStillBatch frames. Each wake-up costs far more than the
  // steps themselves on some machines, and input still wakes it at once.
  constexpr int kStillBatch = 3;
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 frameTicks = targetFps > 0 ? frequency / static_cast<Uint64>(targetFps) : 0;
  Uint64 previous = SDL_GetPerformanceCounter();
  Uint64 deadline = previous;
  bool restart = true;
  bool sleptStill = false;
  for (;;) {
    Uint64 now = SDL_GetPerformanceCounter();
    float seconds = restart ? 0.f : static_cast<float>(static_cast<double>(now - previous) / frequency);
    // After a still sleep, the frames slept through are stepped one by one.
    int steps = 1;
    if (sleptStill && !restart && frameTicks > 0)
      steps = std::clamp(static_cast<int>((now - previous + frameTicks / 2) / frameTicks), 1, kStillBatch);
    restart = false;
    previous = now;
    for (int i = 0; i < steps; ++i) {
      drawDeferred_ = i + 1 < steps;
      const bool go = step(seconds / static_cast<float>(steps));
      drawDeferred_ = false;
      if (!go) return;
    }
    if (impl_->hidden) {
      // Nothing is seen, so nothing is worth a frame: sleep until the window system has news.
      // The event stays queued for the next step's PollEvents.
      SDL_WaitEventTimeout(nullptr, kHiddenWakeMs);
      restart = true;
      sleptStill = false;
      deadline = SDL_GetPerformanceCounter();
      continue;
    }
    if (frameTicks == 0) continue;
    if (hurry && hurry()) {
      // The frame that shows the new scene; the tick after it comes a whole frame later.
      sleptStill = false;
      deadline = SDL_GetPerformanceCounter();
      continue;
    }
    sleptStill = still && still();
    // Renderers may claim vsync and not wait (the software one, hidden or minimised windows),
    // so frames are always paced; where vsync does wait, the delay comes out near zero. A fixed
    // deadline per frame keeps the average rate exact despite whole-millisecond delays.
    deadline += frameTicks * static_cast<Uint64>(steps);
    const Uint64 wake = sleptStill ? deadline + frameTicks * (kStillBatch - 1) : deadline;
    Uint64 after = SDL_GetPerformanceCounter();
    if (after < wake) {
      Uint32 ms = static_cast<Uint32>((wake - after) * 1000 / frequency);
      if (ms > 0) {
        if (sleptStill)
          SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));  // input ends the sleep
        else
          SleepUntilPress(ms);
      }
    } else if (after - deadline > frameTicks) {
      // Far behind (a long frame, a debugger): start afresh instead of rushing to catch up.
      deadline = after;
    }
    if (sleptStill) deadline = std::min(deadline, SDL_GetPerformanceCounter());
  }
}

}  // namespace engine
