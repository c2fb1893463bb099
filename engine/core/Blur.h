// Ours: a CPU chain of premultiplied levels built once per texture, for a canvas without shaders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Graphics.h"
#include "engine/core/Types.h"

namespace engine {

// Which two levels of a BlurChain to draw for a blur amount: `lower` opaque, then `upper` over it
// with `upperAlpha`. When only one level is needed, upper == lower and upperAlpha == 0.
struct BlurBlend {
  int lower = 0;
  int upper = 0;
  float upperAlpha = 0;
  bool operator==(const BlurBlend&) const = default;
};

inline constexpr int kDefaultBlurLevels = 4;
inline constexpr int kMaxBlurLevels = 8;

// `amount` in [0, 1] (0 sharp, 1 fully blurred; clamped, NaN counts as 0) mapped linearly onto
// levels [0, maxLevel]: level floor opaque, the next one over it with the fractional part as alpha.
BlurBlend BlurBlendFor(float amount, int maxLevel);

// Levels 1..levels of progressively stronger blurs of `source`. Level k is 1/2^k of the source's
// size (rounded up, so at least 1x1), made from level k - 1 by a 2x2 area filter and three box
// passes each way: a gaussian-like blur of about 2^(k+1) source pixels (sigma), edges clamped.
// Colours are blurred premultiplied, so transparent pixels do not bleed their colour and a uniform
// image stays exactly uniform. `levels` is clamped to [1, kMaxBlurLevels]; an empty or malformed
// bitmap gives empty (0x0) levels. Element 0 is level 1.
std::vector<Bitmap> ComputeBlurLevels(const Bitmap& source, int levels = kDefaultBlurLevels);

// How many times this process has computed the levels of a well-formed image: a stage whose
// levels were made with its picture computes none.
std::uint64_t BlurLevelsComputed();

// The asset path of level `level` of the picture at `picture` ("Images/Illust/illust_101" gives
// "Images/Illust/illust_101.blur1" for level 1): the asset generator writes the levels beside
// their picture, so that a stage does not compute them while it starts.
std::string BlurLevelPath(std::string_view picture, int level);

// The size ComputeBlurLevels gives level `level` (0 is the source) of a `width` x `height` source.
struct BlurSize {
  int width = 0;
  int height = 0;
  bool operator==(const BlurSize&) const = default;
};
BlurSize BlurLevelSize(int width, int height, int level);

// The part of `levelTexture`, level `index` of a blur, that shows what `sourceRect` shows of the
// source (level 0 is the source itself).
RectI BlurLevelRect(int index, RectI sourceRect, const Texture& levelTexture);

// A texture and its blurred levels, made once so that drawing any amount of blur costs two
// texture draws. Level 0 is the source texture itself (shared, not copied); level k > 0 is
// smaller than the source and meant to be stretched over the same rectangle with linear filtering.
class BlurChain {
 public:
  // A null source counts as an empty texture.
  explicit BlurChain(std::shared_ptr<const Texture> source, int levels = kDefaultBlurLevels);

  // Number of blurred levels N; levels 0..N exist (other indices throw std::out_of_range).
  int maxLevel() const { return static_cast<int>(levels_.size()) - 1; }
  const Texture& level(int index) const { return *levels_.at(static_cast<size_t>(index)); }
  const std::shared_ptr<const Texture>& levelTexture(int index) const { return levels_.at(static_cast<size_t>(index)); }

  // BlurBlendFor over this chain's levels.
  BlurBlend Blend(float amount) const { return BlurBlendFor(amount, maxLevel()); }

  // The part of level `index` that shows what `sourceRect` shows of the source.
  RectI LevelRect(int index, RectI sourceRect) const;

 private:
  std::vector<std::shared_ptr<const Texture>> levels_;
};

}  // namespace engine
