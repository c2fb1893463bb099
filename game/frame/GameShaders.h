#pragma once

// Registers the shaders the game's materials name ("Blur") with the engine's shader table.
// Called once at start-up, before the first frame draws; calling it again changes nothing.
void RegisterGameShaders();
