// Built only by the layer test, which expects it to build: the control for the probes that
// must fail, so that they fail for the include alone.
#include "engine/core/Engine.h"
#include "engine/core/services/Services.h"
#include "frame/MainSceneScript.h"
