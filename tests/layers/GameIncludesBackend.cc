// Built only by the layer test, which expects it NOT to build: game code that reaches for the
// window backend must be stopped by the build itself.
#include "engine/core/Engine.h"
#include "engine/sdl/SdlCodec.h"
