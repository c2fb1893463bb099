// Built only by the layer test, which expects it NOT to build: the game reaches the outside
// services through the core's interfaces, never the local stand-ins that the app installs.
#include "engine/core/Engine.h"
#include "engine/services/AdNetwork.h"
