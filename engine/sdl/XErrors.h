#pragma once

namespace engine {

// Replaces Xlib's default error handler, which ends the process, with one that logs the error:
// a broken OpenGL driver then fails the accelerated renderer, and the software one takes over,
// instead of the game ending before its fallback runs. Once per process; nothing without X11.
void KeepXErrorsFromEndingTheGame();

}  // namespace engine
