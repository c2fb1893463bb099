#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameTask.h"
#include "engine/core/Graphics.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"
#include "engine/core/ui/Widgets.h"

// The outcome of a web image request, handed to the callback whether it succeeded or not.
struct WebImageRequest {
  std::string url;
  bool success = false;
  long responseCode = 0;                           // the HTTP status; 0 when no response arrived
  std::string error;                               // empty on success
  std::shared_ptr<const engine::Texture> texture;  // set only on success
};

// The host platform's activity. A desktop build has none, so `Current` is always none here.
class HostActivity {
 public:
  static constexpr int kToastShort = 0;

  virtual ~HostActivity() = default;
  virtual void RunOnUiThread(std::function<void()> work) = 0;
  // The platform toast's make-text followed by show.
  virtual void ShowToast(const std::string& message, int duration) = 0;

  static HostActivity* Current();
};

class Utils {
 public:
  Utils() = delete;

  // Destroys every child at once, so new children added right after are the only ones.
  static void DestoryChildObject(engine::SceneObject* goParent);
  static void DestoryChildObject(engine::SceneObject& goParent);
  // The same on a transform; a transform of no object in the loaded scenes does nothing.
  static void DestoryChildObject(engine::Transform* trParent);
  static void DestoryChildObject(std::nullptr_t) {}
  // Destroys each at once, in order; none entries are skipped.
  static void DestoryObject(std::span<engine::SceneObject* const> objects);

  // Empty pieces are dropped; an invalid or out-of-range piece throws std::invalid_argument
  // or std::out_of_range. Pieces may carry surrounding blanks and a sign.
  static std::vector<int> StringToIntList(std::string_view src, char separator);
  // Floats are read as in the C locale ('.' as decimal point, no group separators).
  static std::vector<float> StringToFloatList(std::string_view src, char separator);

  // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name, case-insensitive;
  // anything else gives (0, 0, 0, 0).
  static engine::Color GetColor(std::string_view hexValue);
  // RRGGBBAA in upper case, without '#'.
  static std::string GetColorToString(engine::Color color);
  static std::string SetTextColor(std::string_view text, engine::Color color);

  static bool ChanceCheck(float rate);
  static int ChanceCheckToIndex(std::span<const float> rate);

  // Moves the content so that the child's centre comes to the view's centre on the axes the
  // view scrolls along.
  static void GetSnapToPositionToBringChildIntoView(engine::ScrollView& scroller, engine::SceneObject& child);

  // Only http and https addresses are requested; others fail at once through the callback.
  // The transfer is stepped once per frame and never blocks one; its time is limited.
  static engine::FrameTask LoadImage(std::string url, std::function<void(const WebImageRequest&)> callback);

  // `length` random bytes as Base64; throws std::invalid_argument for a negative length.
  static std::string GetRandomText(int length);
  // Uniform in [min, max]; throws std::invalid_argument when min > max.
  static int GetRandomNumber(int min, int max);

  static int EncryptedNumber(int value, int key) { return value ^ key; }
  static int DecryptedNumber(int value, int key) { return value ^ key; }

  static std::string GetMD5Hash(std::string_view value);

  static void ShowAndroidToast(const std::string& message);
};
