/*
 * Connects the game's frames, input and sound to the page's script and WebGL context. FitCanvas
 * measures the canvas and derives the rectangles that both drawing and ToDesign use, so pointers
 * land where things were drawn. A frame runs from BeginFrame, which refits, to EndFrame, which
 * marks the picture intact. Positions from the page are in buffer pixels; those handed to the game
 * are in design units.
 */
#include "engine/web/WebPlatform.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ScreenView.h"

extern "C" {
void veyrin_web_init();
void veyrin_web_phone_init();
int veyrin_web_poll(float* out, int max);
void veyrin_web_fit_canvas(int* size);
void veyrin_web_safe_insets(float* out);
int veyrin_web_open_url(const char* url);
void veyrin_web_audio(const std::int16_t* samples, int frames, int rate);
}

namespace engine {

// The order matters: the script is set up first, the context is made current before the canvas is
// built, and the fit comes last.
WebPlatform::WebPlatform() {
  veyrin_web_init();
  veyrin_web_phone_init();
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = false;
  attributes.antialias = false;
  attributes.depth = false;
  attributes.stencil = false;
  // A still screen is not redrawn, and a screenshot may read the frame after it was shown.
  attributes.preserveDrawingBuffer = true;
  context_ = emscripten_webgl_create_context("#canvas", &attributes);
  if (context_ <= 0) throw std::runtime_error("this browser gives the page no WebGL");
  emscripten_webgl_make_context_current(context_);
  canvas_ = std::make_unique<WebCanvas>();
  FitCanvas();
}

WebPlatform::~WebPlatform() {
  // The canvas goes before the context it draws with; left to the member's own destruction, it
  // would outlive it.
  canvas_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebPlatform::FitCanvas() {
  int size[2] = {0, 0};
  veyrin_web_fit_canvas(size);
  const Vec2 buffer{static_cast<float>(size[0]), static_cast<float>(size[1])};
  // `intact_` is part of the test so that the first call always computes the layout, and so does
  // each call after a change until a frame is finished.
  if (buffer.x == buffer_.x && buffer.y == buffer_.y && intact_) return;
  intact_ = false;
  buffer_ = buffer;
  view_ = VisibleDesignRect(buffer_);
  float insets[4] = {0, 0, 0, 0};
  veyrin_web_safe_insets(insets);
  insets_ = {insets[0], insets[1], insets[2], insets[3]};
  // The view as large as fits, its ratio kept, centred on whole pixels; the rest are bars.
  const float scale = std::min(buffer_.x / view_.w, buffer_.y / view_.h);
  const float w = std::floor(view_.w * scale), h = std::floor(view_.h * scale);
  // For a 720 x 1280 view in a 1000 x 1280 buffer the scale is 1 and x is (1000 - 720) / 2 = 140,
  // a bar of 140 pixels on either side.
  frame_ = {std::floor((buffer_.x - w) / 2), std::floor((buffer_.y - h) / 2), w, h};
}

// Measures the page again, since `buffer_` is only as recent as the last fit.
bool WebPlatform::lastFrameIntact() const {
  if (!intact_) return false;
  int size[2] = {0, 0};
  veyrin_web_fit_canvas(size);
  return static_cast<float>(size[0]) == buffer_.x && static_cast<float>(size[1]) == buffer_.y;
}

// The inverse of the letterboxing. Nothing is clamped, so a point on a bar falls outside the view:
// with a frame at x = 140 and a scale of 1, 100 becomes -40.
Vec2 WebPlatform::ToDesign(Vec2 p) const {
  // A canvas without area would otherwise divide by zero.
  if (frame_.w <= 0 || frame_.h <= 0) return {};
  return {view_.x + (p.x - frame_.x) * view_.w / frame_.w, view_.y + (p.y - frame_.y) * view_.h / frame_.h};
}

std::vector<InputEvent> WebPlatform::PollEvents() {
  std::vector<InputEvent> events;
  // Takes the raised window events and empties their queue in one step; they come ahead of the
  // page's.
  events.swap(raised_);
  float raw[64 * 5];
  // Reads batches of up to 64 rows until one is not full: 70 waiting events arrive as 64 and 6.
  for (int n; (n = veyrin_web_poll(raw, 64)) > 0;) {
    for (int i = 0; i < n; ++i) {
      const float* e = &raw[i * 5];
      // The script's numbers are cast straight to InputKind, and to Direction below, so reordering
      // either enum means changing the script too.
      const auto kind = static_cast<InputKind>(static_cast<int>(e[0]));
      switch (kind) {
        case InputKind::PointerDown:
        case InputKind::PointerMove:
        case InputKind::PointerUp: events.emplace_back(kind, ToDesign({e[1], e[2]})); break;
        case InputKind::Scroll: events.push_back(InputEvent::Scroll(ToDesign({e[1], e[2]}), {e[3], e[4]})); break;
        case InputKind::Navigate:
          events.push_back(InputEvent::Navigate(static_cast<Direction>(static_cast<int>(e[1]))));
          break;
        default: events.emplace_back(kind); break;
      }
    }
    if (n < 64) break;
  }
  // Timed by the application's clock, which the script's frames step too: a test's held game
  // repeats a held direction in its own time.
  Engine* engine = Engine::CurrentOrNull();
  // With no engine running the pads are timed at 0.
  gamepads_.Poll(engine ? engine->time().appTime() : 0, events);
  return events;
}

Canvas& WebPlatform::BeginFrame() {
  FitCanvas();
  emscripten_webgl_make_context_current(context_);
  canvas_->BeginFrame(buffer_, view_, frame_);
  return *canvas_;
}

void WebPlatform::EndFrame() {
  canvas_->EndFrame();
  // Set after the canvas has finished, so a frame begun but not ended never counts as intact.
  intact_ = true;
}

std::optional<Bitmap> WebPlatform::ReadFrame() {
  Bitmap frame = canvas_->ReadView();
  if (frame.width == view_.w && frame.height == view_.h) return frame;
  // One pixel per design pixel, as the other backends give it: the nearest buffer pixel.
  Bitmap out(view_.w, view_.h);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      // Integer division picks the column: from a 1440-wide frame to 720, x = 1 reads column 2;
      // from a 360-wide one, x = 0 and 1 both read column 0.
      const int sx = std::min(frame.width - 1, x * frame.width / out.width);
      const int sy = std::min(frame.height - 1, y * frame.height / out.height);
      std::copy_n(frame.At(sx, sy), 4, out.At(x, y));
    }
  return out;
}

bool WebPlatform::OpenUrl(const std::string& url) { return veyrin_web_open_url(url.c_str()) != 0; }

void WebPlatform::PumpAudio(AudioMixer& mixer, int frames) {
  // A negative count would become a huge size in the cast below.
  if (frames <= 0) return;
  // Sized in samples, frames times channels, while the mixer and the script are given frames. The
  // buffer is a member so its storage is reused between calls.
  audio_.resize(static_cast<std::size_t>(frames) * AudioMixer::kChannels);
  mixer.Mix(audio_.data(), frames);
  veyrin_web_audio(audio_.data(), frames, AudioMixer::kSampleRate);
}

// Queues the four window kinds for the next PollEvents; another kind is logged and dropped.
void WebPlatform::RaiseWindowEvent(InputKind kind) {
  switch (kind) {
    case InputKind::FocusLost:
    case InputKind::FocusGained:
    case InputKind::Hidden:
    case InputKind::Shown: raised_.emplace_back(kind); break;
    default: LogWarning("RaiseWindowEvent: not a window event"); break;
  }
}

}  // namespace engine
