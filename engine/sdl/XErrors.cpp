/*
 * Installs an Xlib error handler that logs a warning and returns, so the program goes on after the
 * error.
 */
#include "engine/sdl/XErrors.h"

#include <string>

#include "engine/core/Log.h"

#if VEYRIN_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace engine {

#if VEYRIN_HAVE_X11
namespace {

// A driver that faults every frame would otherwise fill the log.
constexpr int kMaxLogged = 10;
int logged = 0;

int LogXError(Display* display, XErrorEvent* error) {
  if (logged >= kMaxLogged) return 0;
  char text[256] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  LogWarning("X error " + std::to_string(error->error_code) + " (" + text + ") in request " +
             std::to_string(error->request_code) + "." + std::to_string(error->minor_code) +
             (++logged == kMaxLogged ? "; further X errors are not logged" : ""));
  return 0;
}

}  // namespace
#endif

void KeepXErrorsFromEndingTheGame() {
#if VEYRIN_HAVE_X11
  // A static local is initialised once, so a later call does not put this handler back over one
  // set since.
  static const bool installed = [] {
    XSetErrorHandler(LogXError);
    return true;
  }();
  (void)installed;
#endif
}

}  // namespace engine
