/*
 * Renders frames in software into a memory surface the size of the visible design area, and hands
 * out the input its owner queued. A frame goes through BeginFrame, the caller's drawing and
 * EndFrame, after which ReadFrame copies the pixels out. SetScreenSize replaces the surface,
 * renderer and canvas together when the view's size changes.
 */
#include "engine/headless/HeadlessPlatform.h"

#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/ScreenView.h"
#include "engine/sdl/SdlCodec.h"
#include "engine/sdl/SdlHandles.h"

namespace engine {

struct HeadlessPlatform::Impl {
  // ARGB8888 is the format SDL's software blitters have fast paths for.
  sdl::SurfacePtr surface;
  // Draws into the surface's pixels without owning them; declared after the surface, it is
  // destroyed before it.
  sdl::RendererPtr renderer;
  SdlCodec codec;
  std::optional<SdlCanvas> canvas;
  std::filesystem::path assetDir;
  SdlCanvasLimits limits;
  RectI view;

  Impl(const std::filesystem::path& assets, SdlCanvasLimits canvasLimits, RectI frameView)
      : assetDir(assets), limits(canvasLimits) {
    Build(frameView);
  }

  // A software renderer draws into one surface for good, so another size takes a new surface,
  // renderer and canvas (whose textures belong to the renderer).
  void Build(RectI frameView) {
    // Users go before what they use: the canvas holds the renderer's textures, and the renderer
    // points at the surface that the next reset frees.
    canvas.reset();
    renderer.reset();
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, frameView.w, frameView.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) throw std::runtime_error("cannot create the frame surface: " + sdl::LastError());
    renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) throw std::runtime_error("cannot create the software renderer: " + sdl::LastError());
    canvas.emplace(renderer.get(), assetDir, limits);
    view = frameView;
  }

  ~Impl() {
    // Its textures belong to the renderer, so the canvas goes first.
    canvas.reset();
  }
};

HeadlessPlatform::HeadlessPlatform(const std::filesystem::path& assetDir, Vec2 screenSize, SdlCanvasLimits limits)
    : impl_(std::make_unique<Impl>(assetDir, limits, VisibleDesignRect(screenSize))), screenSize_(screenSize) {}

void HeadlessPlatform::SetScreenSize(Vec2 size) {
  screenSize_ = size;
  RectI view = VisibleDesignRect(size);
  // A view of the same size at another position keeps the renderer and the canvas caches; only the
  // origin changes, with the next BeginFrame.
  if (view.w != impl_->view.w || view.h != impl_->view.h) impl_->Build(view);
  impl_->view = view;
}

HeadlessPlatform::~HeadlessPlatform() = default;

ImageCodec& HeadlessPlatform::codec() { return impl_->codec; }

SdlCanvas& HeadlessPlatform::canvas() { return *impl_->canvas; }

std::vector<InputEvent> HeadlessPlatform::PollEvents() {
  std::vector<InputEvent> events;
  // Leaves the queue empty, so events pushed while these are handled wait for the next call.
  events.swap(pending_);
  return events;
}

Canvas& HeadlessPlatform::BeginFrame() {
  impl_->canvas->BeginFrame();
  // Puts the view's corner at pixel (0, 0): with view.x at -40, design x 0 is drawn at pixel 40.
  impl_->canvas->SetOrigin({static_cast<float>(impl_->view.x), static_cast<float>(impl_->view.y)});
  return *impl_->canvas;
}

void HeadlessPlatform::EndFrame() { SDL_RenderFlush(impl_->renderer.get()); }

std::optional<Bitmap> HeadlessPlatform::ReadFrame() {
  Bitmap frame(impl_->view.w, impl_->view.h);
  // SDL converts from the surface's ARGB8888 to the bitmap's byte order, with rows packed at four
  // bytes a pixel.
  if (SDL_RenderReadPixels(impl_->renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(),
                           impl_->view.w * 4) != 0) {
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
    default: LogWarning("RaiseWindowEvent: not a window event"); return;
  }
  // Both states start true, so a FocusGained before any FocusLost queues nothing.
  if (*state == wanted) return;
  *state = wanted;
  Push({kind, {}});
}

bool HeadlessPlatform::OpenUrl(const std::string& url) {
  openedUrls_.push_back(url);
  return true;
}

}  // namespace engine
