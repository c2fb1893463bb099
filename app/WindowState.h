#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/sdl/WindowPlacement.h"

// The window's place, size and full screen between runs, kept in `<dataDir>/window.json` apart
// from the preferences, so a damaged one costs nothing but the window's place.
inline constexpr const char* kWindowStateFile = "window.json";
// Sizes and positions past these are no window's.
inline constexpr int kMaxWindowSide = 16384;
inline constexpr int kMaxWindowCoordinate = 100000;

// Reads what WindowStateJson wrote: an object with "width" and "height" (whole numbers from 1
// to kMaxWindowSide), "x" and "y" together or neither (whole numbers within
// ±kMaxWindowCoordinate), "fullscreen" (true or false) and "scale" (a number from
// engine::kMinWindowScale to kMaxWindowScale) if at all. Other keys are skipped.
// Anything else gives nothing and names the key and what it should hold in `fault`, never
// the value found.
std::optional<engine::WindowGeometry> ParseWindowState(std::string_view text, std::string* fault);
std::string WindowStateJson(const engine::WindowGeometry& geometry);

// Nothing, with `error` empty, when the file is not there; nothing, with `error` naming the
// file and the fault, when it cannot be used: a link, a FIFO, a device or a folder in its place
// is not read, and neither is a file past 4096 bytes.
std::optional<engine::WindowGeometry> LoadWindowState(const std::filesystem::path& dataDir, std::string* error);
// Writes the file atomically, never through a link; false with `error` when it cannot.
bool SaveWindowState(const std::filesystem::path& dataDir, const engine::WindowGeometry& geometry, std::string* error);
