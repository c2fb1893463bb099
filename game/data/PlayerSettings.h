#pragma once

// The player's comfort settings, each an integer 1 or 0 in the preferences, as the mute
// settings are, so they survive a restart. All but vibration start off.
namespace PlayerSettings {

inline constexpr const char* kReduceMotionKey = "ReduceMotion";
inline constexpr const char* kLargerTextKey = "LargerText";
inline constexpr const char* kRelaxedTimerKey = "RelaxedTimer";
inline constexpr const char* kVibrationKey = "Vibration";

// Decorative motion (cards dealt in and leaving, pulses, panels growing in) is left out.
bool ReduceMotion();
void SetReduceMotion(bool on);
// Text drawn larger where the layout allows it.
inline constexpr float kLargerTextScale = 1.2f;
bool LargerText();
// Saves the choice and applies it to every label at once.
void SetLargerText(bool on);
// Hands the stored choice to the engine's labels; done at start-up.
void ApplyLargerText();
// Stages give twice their time limit; clears still count.
bool RelaxedTimer();
void SetRelaxedTimer(bool on);
// A short vibration for each pair matched and a longer one for a clear, where the device can.
bool Vibration();
void SetVibration(bool on);

}  // namespace PlayerSettings
