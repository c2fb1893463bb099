/*
 * Keeps a process-wide table from shader name to draw function, which the game fills and each draw
 * looks up by the material's shader name. A false result from DrawWithShader leaves the sprite to
 * the caller, so an unknown name costs one warning and not the image.
 */
#include "engine/core/ui/Shaders.h"

#include <map>
#include <set>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr std::string_view kDefaultShader = "Default";

// Built on first use, so registering during static initialisation works. The transparent
// comparison lets a string_view be looked up without a copy.
std::map<std::string, ShaderDraw, std::less<>>& Table() {
  static std::map<std::string, ShaderDraw, std::less<>> table;
  return table;
}

// Names already reported, so that an unknown shader drawn every frame is reported once.
std::set<std::string, std::less<>>& Reported() {
  static std::set<std::string, std::less<>> reported;
  return reported;
}
}  // namespace

void RegisterShader(std::string name, ShaderDraw draw) {
  // An empty function would throw when called, so it removes the name instead of being stored.
  if (!draw) {
    UnregisterShader(name);
    return;
  }
  Table()[std::move(name)] = std::move(draw);
}

void UnregisterShader(std::string_view name) {
  if (auto it = Table().find(name); it != Table().end()) Table().erase(it);
}

bool DrawsWithShader(const Material& material) {
  // "Default" is tested before the table, so registering a draw under that name changes nothing.
  const std::string& name = material.shader();
  return !name.empty() && name != kDefaultShader && Table().find(name) != Table().end();
}

bool DrawWithShader(Canvas& canvas, const Material& material, const Sprite& sprite, RectF rect, Color tint) {
  const std::string& name = material.shader();
  if (name.empty() || name == kDefaultShader) return false;
  auto it = Table().find(name);
  if (it == Table().end()) {
    if (Reported().insert(name).second)
      LogWarning("no shader named \"" + name +
                 "\" is registered; images with it draw their sprite plainly. "
                 "Register it with RegisterShader before the first frame.");
    return false;
  }
  it->second(canvas, sprite, rect, tint, material);
  return true;
}

}  // namespace engine
