/*
 * Holds helpers without state of their own, for scene objects, text parsing, colours, chance,
 * scrolling and toasts. The parsers in the unnamed namespace do the reading, and the public
 * methods decide how bad input shows: number lists throw, while colours fall back to a default.
 * The chance checks draw from the engine's random source, whereas random texts and numbers are
 * made from RandomBytes.
 */
#include "services/Utils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Platform.h"
#include "engine/core/Scene.h"
#include "services/Base64.h"
#include "services/SecureRandom.h"

namespace {

std::string_view Trim(std::string_view s) {
  constexpr std::string_view blanks = " \t\n\v\f\r";
  const auto first = s.find_first_not_of(blanks);
  // Blank text has to leave here, since there is no first position to compute a length from.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Empty pieces are skipped, so "1,,2," gives 1 and 2. A piece of blanks alone is not empty and
// reaches the converter, which throws for it.
template <class T, class Convert>
std::vector<T> SplitAndConvert(std::string_view src, char separator, Convert convert) {
  std::vector<T> out;
  std::size_t start = 0;
  while (start <= src.size()) {
    std::size_t end = src.find(separator, start);
    if (end == std::string_view::npos) end = src.size();
    if (end > start) out.push_back(convert(src.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

// Accepts blanks around the number and one leading sign, and throws unless the whole piece is used
// up: "12a" stops at the letter and is refused.
int ParseInt(std::string_view piece) {
  std::string_view s = Trim(piece);
  const bool plus = !s.empty() && s.front() == '+';
  if (plus) s.remove_prefix(1);
  // from_chars knows no plus sign, so it is removed beforehand; without this test "+-5" would then
  // be read as -5.
  if (plus && !s.empty() && s.front() == '-')
    throw std::invalid_argument("\"" + std::string(piece) + "\" is not an integer");
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range)
    throw std::out_of_range("\"" + std::string(piece) + "\" is out of the range of an int");
  if (s.empty() || ec != std::errc{} || end != s.data() + s.size() || (s.front() == '-' && s.size() == 1))
    throw std::invalid_argument("\"" + std::string(piece) + "\" is not an integer");
  return value;
}

// Follows the same steps as ParseInt. from_chars ignores the locale, so the decimal separator is a
// point on every device; exponents such as "2e3" are accepted.
float ParseFloat(std::string_view piece) {
  std::string_view s = Trim(piece);
  const bool plus = !s.empty() && s.front() == '+';
  if (plus) s.remove_prefix(1);
  if (plus && !s.empty() && s.front() == '-')
    throw std::invalid_argument("\"" + std::string(piece) + "\" is not a number");
  float value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range)
    throw std::out_of_range("\"" + std::string(piece) + "\" is out of the range of a float");
  if (s.empty() || ec != std::errc{} || end != s.data() + s.size())
    throw std::invalid_argument("\"" + std::string(piece) + "\" is not a number");
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  std::string_view name;
  std::uint32_t rgb;
};
// Names must be in lower case, because the lookup lowers only the text it is given.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"red", 0xFF0000},    {"cyan", 0x00FFFF},   {"blue", 0x0000FF},    {"darkblue", 0x00008B}, {"lightblue", 0xADD8E6},
    {"purple", 0x800080}, {"yellow", 0xFFFF00}, {"lime", 0x00FF00},    {"fuchsia", 0xFF00FF},  {"white", 0xFFFFFF},
    {"silver", 0xC0C0C0}, {"grey", 0x808080},   {"gray", 0x808080},    {"black", 0x000000},    {"orange", 0xFFA500},
    {"brown", 0xA52A2A},  {"maroon", 0x800000}, {"green", 0x008000},   {"olive", 0x808000},    {"navy", 0x000080},
    {"teal", 0x008080},   {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
}};

engine::Color FromBytes(int r, int g, int b, int a) {
  return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f,
          static_cast<float>(a) / 255.f};
}

// Reads a colour name in any case, or a number sign followed by 3, 4, 6 or 8 hexadecimal digits.
// Without alpha digits the colour is opaque.
std::optional<engine::Color> ParseHtmlColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() != '#') {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& named : kNamedColors)
      if (named.name == lower)
        return FromBytes((named.rgb >> 16) & 0xFF, (named.rgb >> 8) & 0xFF, named.rgb & 0xFF, 0xFF);
    return std::nullopt;
  }
  const std::string_view digits = text.substr(1);
  std::array<int, 8> d{};
  // Tested before the loop, which would otherwise write past the eight slots.
  if (digits.size() > d.size()) return std::nullopt;
  for (std::size_t i = 0; i < digits.size(); ++i)
    if ((d[i] = HexDigit(digits[i])) < 0) return std::nullopt;
  switch (digits.size()) {
    case 3:
    // Multiplying by 17 doubles a digit, as the short form means: A is 10, and 170 is AA.
    case 4: return FromBytes(d[0] * 17, d[1] * 17, d[2] * 17, digits.size() == 4 ? d[3] * 17 : 0xFF);
    case 6:
    case 8:
      return FromBytes(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5],
                       digits.size() == 8 ? d[6] * 16 + d[7] : 0xFF);
    default: return std::nullopt;
  }
}

int ToByte(float channel) {
  // NaN is replaced first because clamp would let it through, and converting it to an int is
  // undefined.
  const float c = std::clamp(std::isnan(channel) ? 0.f : channel, 0.f, 1.f);
  return static_cast<int>(std::nearbyint(c * 255.f));
}

// Searches depth first, comparing the address of each transform, and tests the object itself
// before its children.
engine::SceneObject* FindOwner(const engine::SceneObject& object, const engine::Transform* transform) {
  if (&object.transform() == transform) return const_cast<engine::SceneObject*>(&object);
  for (const auto& child : object.children())
    if (engine::SceneObject* found = FindOwner(*child, transform)) return found;
  return nullptr;
}

}  // namespace

HostActivity* HostActivity::Current() { return nullptr; }

void Utils::DestoryChildObject(engine::SceneObject* goParent) {
  if (!goParent) return;
  DestoryChildObject(*goParent);
}

void Utils::DestoryChildObject(engine::SceneObject& goParent) {
  const int n = goParent.childCount();
  // The children are gathered before the first one is destroyed, as destroying while counting
  // through the live list would shift the positions. Each handle is asked again just before use,
  // so a child that has gone meanwhile is skipped.
  std::vector<engine::Handle<engine::SceneObject>> children;
  children.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) children.emplace_back(goParent.child(i));
  for (auto& child : children)
    if (engine::SceneObject* object = child.get()) engine::Scenes().DestroyImmediate(*object);
}

// Finds the object that owns the transform by searching every loaded scene from its roots, then
// clears that object's children. A transform found in no loaded scene changes nothing.
void Utils::DestoryChildObject(engine::Transform* trParent) {
  if (!trParent) return;
  for (engine::Scene* scene : engine::Scenes().loadedScenes())
    for (const auto& root : scene->roots())
      if (engine::SceneObject* owner = FindOwner(*root, trParent)) return DestoryChildObject(*owner);
}

void Utils::DestoryObject(std::span<engine::SceneObject* const> objects) {
  // Handles are taken for the whole list up front, so an entry that disappears along with an
  // earlier one is skipped instead of being reached through a stale pointer.
  std::vector<engine::Handle<engine::SceneObject>> handles(objects.begin(), objects.end());
  for (auto& handle : handles)
    if (engine::SceneObject* object = handle.get()) engine::Scenes().DestroyImmediate(*object);
}

std::vector<int> Utils::StringToIntList(std::string_view src, char separator) {
  return SplitAndConvert<int>(src, separator, ParseInt);
}

std::vector<float> Utils::StringToFloatList(std::string_view src, char separator) {
  return SplitAndConvert<float>(src, separator, ParseFloat);
}

engine::Color Utils::GetColor(std::string_view hexValue) {
  // Unreadable text gives black with zero alpha, which a caller cannot tell from that same colour
  // written out.
  return ParseHtmlColor(hexValue).value_or(engine::Color{0, 0, 0, 0});
}

// Gives eight upper-case digits in the order red, green, blue, alpha, without a number sign. Red
// 1, green 0.5, blue 0 and alpha 1 give "FF8000FF", since 127.5 rounds to 128.
std::string Utils::GetColorToString(engine::Color color) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (float channel : {color.r, color.g, color.b, color.a}) {
    const int byte = ToByte(channel);
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

std::string Utils::SetTextColor(std::string_view text, engine::Color color) {
  return "<color=#" + GetColorToString(color) + ">" + std::string(text) + "</color>";
}

// The rate is a fraction, not a percentage: 0.25 succeeds for a draw of 0.2 and fails for 0.3.
bool Utils::ChanceCheck(float rate) {
  const float r = engine::GameRandom().value();
  return rate * 1000000.f >= r * 1000000.f;
}

// Picks an index with a chance in proportion to its weight; the weights need not add up to 1. With
// weights 1, 3 and 6 a draw of 0.35 gives 3.5, which is past 1 but below 4, so index 1 is chosen.
// An empty list also gives 0, so callers must check for it before indexing.
int Utils::ChanceCheckToIndex(std::span<const float> rate) {
  if (rate.empty()) return 0;
  float sum = 0;
  for (float r : rate) sum += r;
  const float x = sum * engine::GameRandom().value();
  float total = 0;
  for (std::size_t i = 0; i < rate.size(); ++i) {
    total += rate[i];
    if (x < total) return static_cast<int>(i);
  }
  // Reached when no running total exceeds the draw, for example when all weights are zero.
  return static_cast<int>(rate.size()) - 1;
}

// Shifts the content so that the child lands on the scroller's own position, along the enabled
// axes only.
void Utils::GetSnapToPositionToBringChildIntoView(engine::ScrollView& scroller, engine::SceneObject& child) {
  engine::SceneObject* content = scroller.content.get();
  if (!content) return;
  const engine::Vec2 view = scroller.object().WorldPosition();
  const engine::Vec2 target = child.WorldPosition();
  // The distance is in world units but localPosition is in the parent's, hence the division: 100
  // units under a scale of 2 move the content by 50. An axis with zero scale is left alone.
  const engine::Vec3 scale = content->parent() ? content->parent()->WorldScale() : engine::Vec3{1, 1, 1};
  auto& pos = content->transform().localPosition;
  if (scroller.horizontal && scale.x != 0) pos.x += (view.x - target.x) / scale.x;
  if (scroller.vertical && scale.y != 0) pos.y += (view.y - target.y) / scale.y;
}

// The length counts random bytes, not characters: 16 gives a text of 24.
std::string Utils::GetRandomText(int length) {
  if (length < 0)
    throw std::invalid_argument("GetRandomText: expected a length of 0 or more, got " + std::to_string(length));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  RandomBytes(bytes.data(), bytes.size());
  return base64::Encode(bytes);
}

int Utils::GetRandomNumber(int min, int max) {
  if (min > max)
    throw std::invalid_argument("GetRandomNumber: expected min <= max, got " + std::to_string(min) + " > " +
                                std::to_string(max));
  // Both ends are included. The sum is done in 64 bits because the full int range holds 2^32
  // values, more than an int can count.
  const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
  // The largest multiple of `range` that fits; draws at or above it are redrawn, so each
  // value is equally likely. A redraw happens with probability below 2^-32.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - (std::numeric_limits<std::uint64_t>::max() % range + 1) % range;
  std::uint64_t draw = 0;
  // A draw equal to the limit is kept. The draws from 0 to the limit then hold each remainder
  // equally often.
  do {
    RandomBytes(reinterpret_cast<std::uint8_t*>(&draw), sizeof draw);
  } while (draw > limit);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % range));
}

// Does nothing without a current activity. The message is captured by copy, so the action does not
// depend on the caller's string.
void Utils::ShowAndroidToast(const std::string& message) {
  HostActivity* activity = HostActivity::Current();
  if (!activity) return;
  activity->RunOnUiThread([activity, message] { activity->ShowToast(message, HostActivity::kToastShort); });
}
