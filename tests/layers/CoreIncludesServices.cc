// Built only by the layer test, which expects it NOT to build: the engine's core must not
// reach the local service stand-ins above it.
#include "engine/core/Engine.h"
#include "engine/services/AdNetwork.h"
