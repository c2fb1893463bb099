/*
 * Draws rects in design units through the GL context that is current, using one shader program and
 * one vertex buffer. BeginFrame works out the scale and offset that the draws and clips of the
 * frame rely on, so it must come before them. A draw call then sets the mode and tint uniforms and
 * sends four vertices through Quad. Uploaded textures and rendered texts are kept in two maps
 * between frames and thinned out at the start of the next one. The program, buffer and vertex
 * layout are bound once in Impl's constructor and not again, so other GL code on the same context
 * must put them back.
 */
#include "engine/web/WebCanvas.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"

extern "C" {
// The result is read as tightly packed RGBA rows, boxW by boxH pixels, and released with
// std::free, so it must come from malloc. Sizes are passed in buffer pixels, already scaled.
std::uint8_t* veyrin_web_text(const char* text, float boxW, float boxH, float sizePx, float growPx, int bold, int align,
                              int r, int g, int b, int a);
}

namespace engine {

namespace {

// Mode 0: the texture times the tint; 1: the tint alone; 2: a rounded outline, from its
// distance to the rect's edge (so corners stay round at any scale).
constexpr const char* kVertex = R"(
attribute vec2 aPos;
attribute vec2 aUv;
uniform vec4 uView;
varying vec2 vUv;
varying vec2 vPos;
void main() {
  vUv = aUv;
  vPos = aPos;
  vec2 p = (aPos - uView.xy) / uView.zw;
  gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
}
)";
// box() gives a signed distance in design units, negative inside the shape. `cover` is the part
// inside the outer edge times the part outside the inner one, each fading over one buffer pixel
// (uPixel design units). With thickness 4 and uPixel 0.5, a point on the outer edge gets 0.5, one
// 1 unit in gets 1, and one 5 units in gets 0. The radius is capped at half the shorter side.
constexpr const char* kFragment = R"(
precision mediump float;
uniform sampler2D uTex;
uniform vec4 uTint;
uniform int uMode;
uniform vec4 uRect;
uniform vec2 uShape;
uniform float uPixel;
varying vec2 vUv;
varying highp vec2 vPos;
float box(vec2 p, vec2 hs, float r) {
  vec2 q = abs(p) - hs + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  if (uMode == 0) { gl_FragColor = texture2D(uTex, vUv) * uTint; return; }
  if (uMode == 1) { gl_FragColor = uTint; return; }
  vec2 hs = uRect.zw * 0.5;
  vec2 p = vPos - (uRect.xy + hs);
  float r = min(uShape.y, min(hs.x, hs.y));
  float outer = box(p, hs, r);
  float inner = box(p, hs - vec2(uShape.x), max(r - uShape.x, 0.0));
  float cover = clamp(0.5 - outer / uPixel, 0.0, 1.0) * clamp(0.5 + inner / uPixel, 0.0, 1.0);
  gl_FragColor = vec4(uTint.rgb, uTint.a * cover);
}
)";

// An error is logged, cut to 1023 characters; the id is returned either way.
GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    LogError(std::string("web canvas: a shader does not compile: ") + log);
  }
  return shader;
}

// `alive` watches the Texture without keeping it alive; once it expires, Sweep deletes the GL
// texture.
struct Upload {
  GLuint id = 0;
  std::weak_ptr<const void> alive;
};

struct TextEntry {
  GLuint id = 0;
  int w = 0, h = 0;
  long long lastFrame = 0;
};

}  // namespace

struct WebCanvas::Impl {
  GLuint program = 0, buffer = 0, white = 0;
  GLint aPos = 0, aUv = 0, uView = 0, uTint = 0, uMode = 0, uRect = 0, uShape = 0, uPixel = 0;
  std::unordered_map<std::uint64_t, Upload> textures;
  std::map<std::string, TextEntry> texts;
  // In design units. Each entry is already cut to the one below it, so the last alone is the clip
  // in force.
  std::vector<RectF> clips;
  Vec2 bufferSize;
  RectI view;
  RectF frame;
  float scale = 1;  // buffer pixels per design pixel
  long long frameNumber = 0;

  Impl() {
    program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    // The sampler uTex is not set anywhere: linking leaves it at 0, which is the texture unit
    // active by default.
    glUseProgram(program);
    aPos = glGetAttribLocation(program, "aPos");
    aUv = glGetAttribLocation(program, "aUv");
    uView = glGetUniformLocation(program, "uView");
    uTint = glGetUniformLocation(program, "uTint");
    uMode = glGetUniformLocation(program, "uMode");
    uRect = glGetUniformLocation(program, "uRect");
    uShape = glGetUniformLocation(program, "uShape");
    uPixel = glGetUniformLocation(program, "uPixel");
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(aPos);
    glEnableVertexAttribArray(aUv);
    // Each vertex is 16 bytes: x, y, then u, v from byte 8. The pointers refer to the buffer bound
    // at this moment, so the bind above has to come first.
    glVertexAttribPointer(aPos, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribPointer(aUv, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    glEnable(GL_BLEND);
    // Colours are not premultiplied; the buffer's alpha stays opaque under blending.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }

  GLuint MakeTexture(const std::uint8_t* pixels, int w, int h) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The default minifying filter needs mipmaps, which are not made here; without this line the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // WebGL 1 samples textures of any size only without repeat.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return id;
  }

  // Uploads on first use and finds the upload by id afterwards, so pixels changed under the same
  // id would not show. A texture without pixels gives 0 and no entry, so the next draw tries
  // again.
  GLuint TextureFor(const Texture& texture) {
    auto it = textures.find(texture.id());
    if (it != textures.end()) return it->second.id;
    const std::shared_ptr<const Bitmap> pixels = texture.pixels();
    if (!pixels) return 0;
    GLuint id = MakeTexture(pixels->pixels.data(), pixels->width, pixels->height);
    textures[texture.id()] = {id, texture.liveness()};
    // WebGL holds the picture now: the texture's own copy may go, to be decoded again if asked.
    texture.ReleasePixels();
    return id;
  }

  // Frees the uploads of textures gone since the last frame, and texts not drawn for a while.
  void Sweep() {
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.alive.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = texts.begin(); it != texts.end();) {
      // A text last drawn in frame 10 is freed in frame 131, the first where the difference
      // exceeds 120.
      if (frameNumber - it->second.lastFrame > 120) {
        glDeleteTextures(1, &it->second.id);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Turns the current clip into buffer pixels, keeps it within `frame` and sets the scissor. Needs
  // `scale`, `view`, `frame` and `bufferSize` of the current frame.
  void ApplyClip() {
    RectF c = frame;
    if (!clips.empty()) {
      const RectF& d = clips.back();
      const float l = frame.x + (d.x - view.x) * scale, t = frame.y + (d.y - view.y) * scale;
      const float r = l + d.w * scale, b = t + d.h * scale;
      c.x = std::max(l, frame.x);
      c.y = std::max(t, frame.y);
      c.w = std::max(0.f, std::min(r, frame.x + frame.w) - c.x);
      c.h = std::max(0.f, std::min(b, frame.y + frame.h) - c.y);
    }
    // Rounded outward so partly covered pixels stay: from 10.4 to 15.6 becomes x 10, width 6.
    const int x = static_cast<int>(std::floor(c.x)), y = static_cast<int>(std::floor(c.y));
    const int w = static_cast<int>(std::ceil(c.x + c.w)) - x, h = static_cast<int>(std::ceil(c.y + c.h)) - y;
    // GL counts scissor rows from the bottom: in a buffer 600 high, y 50 with height 100 becomes
    // 450. Negative sizes would be a GL error, hence the max.
    glScissor(x, static_cast<int>(bufferSize.y) - y - h, std::max(0, w), std::max(0, h));
  }

  // Corners go top left, top right, bottom left, bottom right, the order in which a strip of two
  // triangles covers the rect. Texture rows are uploaded top first, so v0 belongs to the top edge.
  void Quad(RectF dst, float u0, float v0, float u1, float v1) {
    const float data[] = {dst.x, dst.y,         u0, v0, dst.x + dst.w, dst.y,         u1, v0,
                          dst.x, dst.y + dst.h, u0, v1, dst.x + dst.w, dst.y + dst.h, u1, v1};
    glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  void Tint(Color c) { glUniform4f(uTint, c.r, c.g, c.b, c.a); }
};

// Impl calls GL as it is built, so the context must be current by now; the destructor needs it
// too.
WebCanvas::WebCanvas() : impl_(std::make_unique<Impl>()) {}

WebCanvas::~WebCanvas() {
  for (auto& [key, upload] : impl_->textures) glDeleteTextures(1, &upload.id);
  for (auto& [key, text] : impl_->texts) glDeleteTextures(1, &text.id);
}

void WebCanvas::BeginFrame(Vec2 buffer, RectI view, RectF frame) {
  Impl& m = *impl_;
  ++m.frameNumber;
  m.Sweep();
  m.bufferSize = buffer;
  m.view = view;
  m.frame = frame;
  // One scale, taken from the widths, serves both axes, so `frame` must have the proportions of
  // `view`. A frame 1920 wide over a view 960 wide gives 2.
  m.scale = view.w > 0 ? frame.w / static_cast<float>(view.w) : 1;
  m.clips.clear();
  glViewport(0, 0, static_cast<int>(buffer.x), static_cast<int>(buffer.y));
  // glClear obeys the scissor; a clip left from the last frame would keep the bars from being
  // cleared.
  glDisable(GL_SCISSOR_TEST);
  // The bars beside the view are black.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  m.ApplyClip();
  // The view rect in design units mapped onto the whole buffer: design x at frame.x, etc.
  const float vx = view.x - frame.x / m.scale, vy = view.y - frame.y / m.scale;
  // With view.x 0, frame.x 100, scale 2 and a buffer 2120 wide, the shader gets x -50 and width
  // 1060, so design x 0 lands at 50 / 1060 of the buffer, pixel 100.
  glUniform4f(m.uView, vx, vy, buffer.x / m.scale, buffer.y / m.scale);
  glUniform1f(m.uPixel, 1.0f / m.scale);
}

void WebCanvas::EndFrame() { glFlush(); }

// WebGL may empty the drawing buffer once the page has shown it, so read before control returns to
// the browser unless the context preserves it.
Bitmap WebCanvas::ReadView() const {
  const Impl& m = *impl_;
  const int x = static_cast<int>(m.frame.x), w = static_cast<int>(m.frame.w), h = static_cast<int>(m.frame.h);
  // The bottom edge counted from below: buffer height 1200, frame.y 100 and h 1080 give 20.
  const int y = static_cast<int>(m.bufferSize.y) - static_cast<int>(m.frame.y) - h;
  Bitmap out(w, h);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's rows run bottom to top.
  for (int row = 0; row < h; ++row)
    std::copy_n(&rows[static_cast<std::size_t>(h - 1 - row) * w * 4], static_cast<std::size_t>(w) * 4, out.At(0, row));
  return out;
}

// Fills only the current clip, since the scissor test stays on, and overwrites without blending,
// alpha included.
void WebCanvas::Clear(Color color) {
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void WebCanvas::DrawTexture(const Texture& texture, RectI src, RectF dst, Color tint) {
  if (texture.width() <= 0 || texture.height() <= 0) return;
  Impl& m = *impl_;
  // An empty `src` stands for the whole texture.
  if (src.w <= 0 || src.h <= 0) src = {0, 0, texture.width(), texture.height()};
  glBindTexture(GL_TEXTURE_2D, m.TextureFor(texture));
  glUniform1i(m.uMode, 0);
  m.Tint(tint);
  const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
  m.Quad(dst, src.x / tw, src.y / th, (src.x + src.w) / tw, (src.y + src.h) / th);
}

void WebCanvas::FillRect(RectF dst, Color color) {
  Impl& m = *impl_;
  glUniform1i(m.uMode, 1);
  m.Tint(color);
  m.Quad(dst, 0, 0, 1, 1);
}

// The band grows inward from the edge of `rect`, as the quad ends there.
void WebCanvas::DrawOutline(RectF rect, float thickness, float radius, Color color) {
  Impl& m = *impl_;
  glUniform1i(m.uMode, 2);
  m.Tint(color);
  glUniform4f(m.uRect, rect.x, rect.y, rect.w, rect.h);
  glUniform2f(m.uShape, thickness, radius);
  m.Quad(rect, 0, 0, 1, 1);
}

// Alpha is left out of the key: the text is rendered opaque and faded by the tint below, so a fade
// reuses one texture instead of making one per step.
void WebCanvas::DrawText(std::string_view utf8, RectF box, const TextStyle& style) {
  if (utf8.empty() || box.w <= 0 || box.h <= 0) return;
  Impl& m = *impl_;
  // Drawn at the buffer's scale, so text stays as sharp as the screen allows.
  const float w = std::ceil(box.w * m.scale), h = std::ceil(box.h * m.scale);
  auto toByte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.f, 1.f) * 255)); };
  std::string key(utf8);
  key += '\x1f';
  key += std::to_string(w) + ',' + std::to_string(h) + ',' + std::to_string(style.sizePx) + ',' +
         std::to_string(style.growPx) + ',' + std::to_string(style.bold) + ',' +
         std::to_string(static_cast<int>(style.align)) + ',' + std::to_string(toByte(style.color.r)) + ',' +
         std::to_string(toByte(style.color.g)) + ',' + std::to_string(toByte(style.color.b));
  auto it = m.texts.find(key);
  if (it == m.texts.end()) {
    // A string_view need not end in a null character, which c_str() guarantees.
    const std::string text(utf8);
    std::uint8_t* pixels = veyrin_web_text(text.c_str(), w, h, style.sizePx * m.scale, style.growPx * m.scale,
                                           style.bold ? 1 : 0, static_cast<int>(style.align), toByte(style.color.r),
                                           toByte(style.color.g), toByte(style.color.b), 255);
    TextEntry entry;
    entry.w = static_cast<int>(w);
    entry.h = static_cast<int>(h);
    entry.id = m.MakeTexture(pixels, entry.w, entry.h);
    // glTexImage2D has taken its own copy by now.
    std::free(pixels);
    it = m.texts.emplace(std::move(key), entry).first;
  }
  it->second.lastFrame = m.frameNumber;
  glBindTexture(GL_TEXTURE_2D, it->second.id);
  glUniform1i(m.uMode, 0);
  m.Tint({1, 1, 1, style.color.a});
  m.Quad(box, 0, 0, 1, 1);
}

// Only the overlap with the clip in force is stored: {80, 20, 50, 50} inside {0, 0, 100, 100}
// becomes {80, 20, 20, 50}. Rects that do not meet give a size of 0.
void WebCanvas::PushClip(RectF clip) {
  Impl& m = *impl_;
  if (!m.clips.empty()) {
    const RectF& o = m.clips.back();
    const float l = std::max(clip.x, o.x), t = std::max(clip.y, o.y);
    const float r = std::min(clip.x + clip.w, o.x + o.w), b = std::min(clip.y + clip.h, o.y + o.h);
    clip = {l, t, std::max(0.f, r - l), std::max(0.f, b - t)};
  }
  m.clips.push_back(clip);
  m.ApplyClip();
}

void WebCanvas::PopClip() {
  Impl& m = *impl_;
  // pop_back on an empty vector is undefined, so an unmatched call is logged and ignored.
  if (m.clips.empty()) {
    LogWarning("web canvas: PopClip without a clip");
    return;
  }
  m.clips.pop_back();
  m.ApplyClip();
}

}  // namespace engine
