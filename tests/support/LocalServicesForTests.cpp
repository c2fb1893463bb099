// The test program gets the local service stand-ins, as the game's own program does, so a test
// that asks for a service before installing one meets the same network, analytics and gallery
// as a player.
#include "support/LocalServicesForTests.h"

#include "engine/services/LocalServices.h"

namespace testing_support {

void UseLocalServicesForTests() { engine::UseLocalServices({.galleryLockstep = true}); }

}  // namespace testing_support

namespace {
const bool kLocalServices = [] {
  testing_support::UseLocalServicesForTests();
  return true;
}();
}  // namespace
