#pragma once

namespace engine {

// Replaces Xlib's default error handler, which ends the process, with one that logs the error:
// a broken OpenGL driver then fails the accelerated renderer, and the software one takes over,
// instead of the game ending before its fallback runs, and a request the server refuses (an
// icon too large for it) costs a warning, not the game. Call it before SDL starts its X11
// video: SDL keeps the handler it finds, passes errors on to it, and puts it back when video
// stops. Once per process; needs no display; nothing without X11.
void KeepXErrorsFromEndingTheGame();

}  // namespace engine
