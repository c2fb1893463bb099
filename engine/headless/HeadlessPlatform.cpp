#include "engine/headless/HeadlessPlatform.h"

#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/sdl/SdlCodec.h"
#include "engine/sdl/SdlHandles.h"

namespace engine {

namespace {
constexpr int kDesignW = static_cast<int>(kDesignWidth);
constexpr int kDesignH = static_cast<int>(kDesignHeight);
}  // namespace

struct HeadlessPlatform::Impl {
  // ARGB8888 is the format SDL's software blitters have fast paths for.
  sdl::SurfacePtr surface;
  sdl::RendererPtr renderer;
  SdlCodec codec;
  std::optional<SdlCanvas> canvas;

  Impl(const std::filesystem::path& assetDir, SdlCanvasLimits limits)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, kDesignW, kDesignH, 32, SDL_PIXELFORMAT_ARGB8888)) {
    if (!surface) throw std::runtime_error("cannot create the frame surface: " + sdl::LastError());
    renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) throw std::runtime_error("cannot create the software renderer: " + sdl::LastError());
    canvas.emplace(renderer.get(), assetDir, limits);
  }

  ~Impl() {
    // Its textures belong to the renderer, so the canvas goes first.
    canvas.reset();
  }
};

HeadlessPlatform::HeadlessPlatform(const std::filesystem::path& assetDir, Vec2 screenSize, SdlCanvasLimits limits)
    : impl_(std::make_unique<Impl>(assetDir, limits)), screenSize_(screenSize) {}

HeadlessPlatform::~HeadlessPlatform() = default;

ImageCodec& HeadlessPlatform::codec() { return impl_->codec; }

SdlCanvas& HeadlessPlatform::canvas() { return *impl_->canvas; }

std::vector<InputEvent> HeadlessPlatform::PollEvents() {
  std::vector<InputEvent> events;
  events.swap(pending_);
  return events;
}

Canvas& HeadlessPlatform::BeginFrame() {
  impl_->canvas->BeginFrame();
  return *impl_->canvas;
}

void HeadlessPlatform::EndFrame() { SDL_RenderFlush(impl_->renderer.get()); }

std::optional<Bitmap> HeadlessPlatform::ReadFrame() {
  Bitmap frame(kDesignW, kDesignH);
  if (SDL_RenderReadPixels(impl_->renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(), kDesignW * 4) !=
      0) {
    LogError("cannot read the frame: " + sdl::LastError());
    return std::nullopt;
  }
  return frame;
}

void HeadlessPlatform::RaiseWindowEvent(InputKind kind) {
  bool* state = nullptr;
  bool wanted = false;
  switch (kind) {
    case InputKind::FocusLost:
    case InputKind::FocusGained:
      state = &focused_;
      wanted = kind == InputKind::FocusGained;
      break;
    case InputKind::Hidden:
    case InputKind::Shown:
      state = &shown_;
      wanted = kind == InputKind::Shown;
      break;
    default:
      LogWarning("RaiseWindowEvent: not a window event");
      return;
  }
  if (*state == wanted) return;
  *state = wanted;
  Push({kind, {}});
}

bool HeadlessPlatform::OpenUrl(const std::string& url) {
  openedUrls_.push_back(url);
  return true;
}

}  // namespace engine
