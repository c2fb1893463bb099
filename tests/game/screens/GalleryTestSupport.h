#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "engine/core/ui/Widgets.h"
#include "frame/MainSceneScript.h"
#include "play/GameManager.h"
#include "screens/GalleryPanelScript.h"
#include "support/GameFixture.h"

namespace gallerytest {

// The game with some progress, standing in the lobby or the gallery.
class GalleryFixture : public testing_support::GameFixture {
 protected:
  MainSceneScript& hub() { return *MainSceneScript::i(); }
  GalleryPanelScript& gallery() { return *hub().galleryPanelScript; }
  GalleryItemPopupPanel& popup() { return *gallery().galleryItemPopupPanel; }
  GalleryItemPanel& zoom() { return *popup().galleryItemPanel; }

  // Boots into the lobby with the given progress ("" for none) and stage `stage` dealt first.
  void BootToLobby(const std::string& userData, int stage = 1) {
    StartWithProgress(userData);
    Boot(stage);
    GameManager::i()->Exit();
    hub().DisablePanel("Ingame");
  }
  engine::SceneObject* Find(const std::string& path) { return engine_->scenes().FindPath(path); }
  // A click on the button at `path`, as a completed tap would give.
  void Click(const std::string& path) {
    engine::SceneObject* object = Find(path);
    ASSERT_NE(object, nullptr) << "no object at " << path;
    auto* button = object->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << "no button at " << path;
    button->Click();
    Frames(1);
  }
  void Back() {
    engine_->ui().Inject({engine::InputKind::BackKey, {}});
    Frames(1);
  }
  bool Shown(const std::string& path) {
    engine::SceneObject* object = Find(path);
    return object && object->activeInHierarchy();
  }
  static std::string Item(int n) { return "Canvas/Gallery/Scroll/Contents/Item" + std::to_string(n); }
};

}  // namespace gallerytest
