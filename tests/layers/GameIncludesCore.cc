// Built only by the layer test, which expects it to build: the control for the two probes
// that must fail, so that they fail for the include alone.
#include "engine/core/Engine.h"
#include "engine/services/AdNetwork.h"
#include "frame/MainSceneScript.h"
