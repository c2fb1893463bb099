#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/AudioClip.h"
#include "engine/core/Graphics.h"
#include "engine/core/ScreenView.h"
#include "engine/core/Types.h"
#include "engine/core/audio/AudioMixer.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  float sizePx = 32;  // design pixels
  Color color = Color::Black();
  TextAlign align = TextAlign::Center;
  bool bold = false;
  // A larger size to draw at where the text still fits its box at it; 0: none.
  float growPx = 0;
};

// Draw target of one frame, in design coordinates (720 x 1280, origin top left).
// Colours are not premultiplied; every call alpha-blends over what is there.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void Clear(Color color) = 0;
  // Draws `src` of `texture` stretched into `dst`, multiplied by `tint`.
  virtual void DrawTexture(const Texture& texture, RectI src, RectF dst, Color tint) = 0;
  // The same for a texture whose every pixel in `src` is opaque: with an opaque tint it replaces
  // what is under it instead of blending, which is cheaper and lets the fills it hides be skipped.
  // A canvas that cannot do better blends as DrawTexture does: the picture is the same.
  virtual void DrawOpaqueTexture(const Texture& texture, RectI src, RectF dst, Color tint) {
    DrawTexture(texture, src, dst, tint);
  }
  virtual void FillRect(RectF dst, Color color) = 0;
  // Keeps `owner` (a texture drawn, say) alive while the picture being drawn may still be shown:
  // a canvas that records the frame holds it as long as the recording; one that draws at once
  // has no need to.
  virtual void KeepAlive(std::shared_ptr<const void> owner) { (void)owner; }
  // Outlines `rect` from its edge inwards, `thickness` wide, its corners rounded to `radius`.
  virtual void DrawOutline(RectF rect, float thickness, float radius, Color color) = 0;
  // Lays the UTF-8 text out inside `box` (wrapping at its width, centred vertically), in as
  // many lines as its height holds, and at least one: text past them is cut, the last line
  // ending in an ellipsis.
  virtual void DrawText(std::string_view utf8, RectF box, const TextStyle& style) = 0;
  // Clipping nests: each push intersects with the current clip.
  virtual void PushClip(RectF clip) = 0;
  virtual void PopClip() = 0;
};

// Window events travel with the input: focus lost or gained, and the window hidden
// (minimised) or shown again (restored). Submit is the key that confirms (Enter, Space, a
// gamepad's A). Navigate moves the keyboard focus in a direction (arrows, d-pad, stick);
// FocusNext and FocusPrevious step it in reading order (Tab, Shift+Tab). Pause is a gamepad's
// Start. Scroll is a mouse wheel or touchpad at the pointer's position.
enum class InputKind {
  PointerDown,
  PointerMove,
  PointerUp,
  BackKey,
  Quit,
  FocusLost,
  FocusGained,
  Hidden,
  Shown,
  Submit,
  Navigate,
  FocusNext,
  FocusPrevious,
  Pause,
  Scroll
};

enum class Direction : std::uint8_t { None, Up, Down, Left, Right };

// Pointer positions are already in design coordinates.
struct InputEvent {
  InputEvent() = default;
  InputEvent(InputKind k, Vec2 at = {}) : kind(k), position(at) {}
  static InputEvent Navigate(Direction d) {
    InputEvent e(InputKind::Navigate);
    e.direction = d;
    return e;
  }
  static InputEvent Scroll(Vec2 at, Vec2 notches) {
    InputEvent e(InputKind::Scroll, at);
    e.delta = notches;
    return e;
  }

  InputKind kind = InputKind::PointerDown;
  Vec2 position;
  // Navigate's direction.
  Direction direction = Direction::None;
  // Scroll's amount in wheel notches: positive y shows what lies further down (the content
  // moves up), positive x what lies further right.
  Vec2 delta;
};

// A decode started by ImageCodec::DecodeLater, maybe running on another core.
class PendingImage {
 public:
  virtual ~PendingImage() = default;
  // The pixels, waiting for the decode if it still runs; nothing and the fault in `error` if
  // the file is damaged. Called once.
  virtual std::optional<Bitmap> Take(std::string* error) = 0;
};

// Decodes and encodes image files; supplied by the backend. Both calls may come from any
// thread, several at once: the gallery writes pictures on a thread of its own.
class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  // Whether DecodeLater decodes beside the caller. A scene loading twenty pictures then waits
  // for the slowest of them, at its first frame, instead of for all of them one by one.
  virtual bool decodesLater() const { return false; }
  // The width and height the file's header gives, judged as Decode judges a header; nothing
  // and the fault in `error` for a file Decode would refuse at once. Only where decodesLater().
  virtual std::optional<std::pair<int, int>> ReadSize(std::span<const std::uint8_t> bytes, std::string* error) {
    (void)bytes;
    if (error) *error = "this decoder reads whole images only";
    return std::nullopt;
  }
  // Starts decoding `bytes` and returns at once; null where !decodesLater().
  virtual std::unique_ptr<PendingImage> DecodeLater(std::string bytes) {
    (void)bytes;
    return nullptr;
  }
  // Reads a PNG file, and nothing else: every image the game reads is one, and guessing the
  // format from the content would let any file named ".png" reach a decoder never meant for it.
  // Anything else, or a damaged or oversized PNG, gives nothing and the fault in `error`.
  virtual std::optional<Bitmap> Decode(std::span<const std::uint8_t> bytes, std::string* error) = 0;
  // Reads a JPEG file (the store's "<name>.jpg"), likewise nothing else: the browser build packs
  // its opaque pictures so, at a seventh of the bytes; a codec without it refuses the file.
  virtual std::optional<Bitmap> DecodeJpeg(std::span<const std::uint8_t> /*bytes*/, std::string* error) {
    if (error) *error = "not a PNG file: this build reads no JPEG (only the browser build does)";
    return std::nullopt;
  }
  virtual bool WritePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string* error) = 0;
};

// Decodes sound files; supplied by the backend.
class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;
  // Reads a WAV file into interleaved 16-bit PCM, mono or stereo, at the file's own rate (the
  // mixer resamples). A damaged or unsupported file gives nothing and the fault in `error`.
  virtual std::optional<AudioClip> DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                             std::string* error) = 0;
  // Ogg Vorbis, as the browser build packs its sounds: a twentieth of the WAVs' bytes to download;
  // a decoder without it refuses the file, saying so.
  virtual std::optional<AudioClip> DecodeVorbis(std::string /*name*/, std::span<const std::uint8_t> /*bytes*/,
                                                std::string* error) {
    if (error) *error = "not a WAV file: this build reads no Ogg Vorbis (only the browser build does)";
    return std::nullopt;
  }
};

// What a backend gives the engine: a frame to draw into, input, image files, URLs, screen size.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual ImageCodec& codec() = 0;
  // None: sounds cannot be read, and every one asked for is reported missing.
  virtual AudioDecoder* audioDecoder() { return nullptr; }
  // Pending input since the last call.
  virtual std::vector<InputEvent> PollEvents() = 0;
  // Whether frames are drawn every step (a window) or only on request (headless).
  virtual bool drawsEveryFrame() const = 0;
  virtual Canvas& BeginFrame() = 0;
  virtual void EndFrame() = 0;
  // The last drawn frame, one pixel per design pixel, of the part of design space the screen
  // shows (the design itself on a screen of its ratio; see VisibleDesignRect).
  virtual std::optional<Bitmap> ReadFrame() = 0;
  // Size of the screen or window in device pixels.
  virtual Vec2 screenSize() const = 0;
  // What the screen keeps along its edges (notches, home bars), in screen pixels; none on a
  // desktop window.
  virtual Insets safeAreaInsets() const { return {}; }
  virtual bool OpenUrl(const std::string& url) = 0;
  // Called once per frame: hands `frames` mixed stereo frames at AudioMixer::kSampleRate to
  // the sound device. Without one, the mixer only advances so sounds still end on time.
  virtual void PumpAudio(AudioMixer& mixer, int frames) { mixer.Advance(frames); }
  // Whether the picture last presented is still what the screen shows. After a resize, an
  // expose or a lost render device it is not, and the next frame is drawn even if unchanged.
  virtual bool lastFrameIntact() const { return true; }
  // Makes the window system raise one of the window events (FocusLost, FocusGained, Hidden,
  // Shown) as if the player had done it; they arrive through PollEvents. For scripts and tests.
  virtual void RaiseWindowEvent(InputKind kind) { (void)kind; }
};

}  // namespace engine
