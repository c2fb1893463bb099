// The test program gets the local service stand-ins, as the game's own program does, so a test
// that asks for a service before installing one meets the same network, analytics and gallery
// as a player.
#include "engine/services/LocalServices.h"

namespace {
const bool kLocalServices = [] {
  engine::UseLocalServices();
  return true;
}();
}  // namespace
