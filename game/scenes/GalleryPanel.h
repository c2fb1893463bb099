#pragma once

#include <string>

#include "engine/core/SceneObject.h"

class BasePanelScript;
class GalleryItemPanel;
class GalleryPanelScript;

// The gallery panel "Gallery" under `canvas`, with its item popup and zoom view beside it.
GalleryPanelScript& BuildGalleryPanel(engine::SceneObject& canvas);

// A hidden zoom view named `name` under `parent`; closing it hands the back key to `parnetPanel`.
GalleryItemPanel& BuildGalleryItemPanel(engine::SceneObject& parent, const std::string& name,
                                        BasePanelScript* parnetPanel);
