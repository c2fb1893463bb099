/*
 * Each setting is read from the preferences at every call, with no copy held here.
 */
#include "data/PlayerSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/ui/UiSystem.h"

namespace PlayerSettings {

namespace {
// Any nonzero integer counts as on; byDefault is the fallback handed to the store.
bool Get(const char* key, bool byDefault = false) { return engine::PlayerPrefs().GetInt(key, byDefault ? 1 : 0) != 0; }
void Set(const char* key, bool on) { engine::PlayerPrefs().SetInt(key, on ? 1 : 0); }
}  // namespace

bool ReduceMotion() { return Get(kReduceMotionKey); }
void SetReduceMotion(bool on) { Set(kReduceMotionKey, on); }
bool LargerText() { return Get(kLargerTextKey); }
void SetLargerText(bool on) {
  // Stored first, because ApplyLargerText reads the choice back from the preferences.
  Set(kLargerTextKey, on);
  ApplyLargerText();
}
// Off sets the scale to 1, which undoes an earlier enlargement.
void ApplyLargerText() { engine::Engine::Current().ui().SetTextScale(LargerText() ? kLargerTextScale : 1); }
bool RelaxedTimer() { return Get(kRelaxedTimerKey); }
void SetRelaxedTimer(bool on) { Set(kRelaxedTimerKey, on); }
bool Vibration() { return Get(kVibrationKey, true); }
void SetVibration(bool on) { Set(kVibrationKey, on); }

}  // namespace PlayerSettings
