#pragma once

namespace testing_support {

// Makes the local service stand-ins every engine of the test program gets, as the game's own
// program does when scripted: the gallery's saves end a fixed number of frames after they
// start, so a test stepping frames sees the same on every machine.
void UseLocalServicesForTests();

}  // namespace testing_support
