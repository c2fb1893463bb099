/*
 * Turns a round's state into text, with "?" for a value outside the enumeration.
 */
#include "play/GameState.h"

const char* GameStateName(GAMESTATE state) {
  switch (state) {
    case GAMESTATE::WAIT: return "WAIT";
    case GAMESTATE::RUNNING: return "RUNNING";
    case GAMESTATE::END: return "END";
    case GAMESTATE::PAUSE: return "PAUSE";
  }
  return "?";
}
