#include "engine/web/WebTabs.h"

#include <emscripten/emscripten.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ui/Layout.h"
#include "engine/core/ui/Widgets.h"

extern "C" {
int veyrin_web_tabs_playing();
void veyrin_web_tabs_lose();
void veyrin_web_tabs_play_here();
}

namespace engine {

namespace {

// Over every other overlay, the toasts too: nothing of the game is for this tab now.
constexpr int kElsewhereOrder = OverlayOrder::kNotice + 50;

struct Notice {
  Handle<SceneObject> root;
  Application::Hold hold;
};

Notice& State() {
  static Notice notice;
  return notice;
}

void BuildNotice() {
  Notice& notice = State();
  if (notice.root) return;
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  SceneObject& root = AddScreenRoot(Scenes().persistentScene(), kElsewhereRootName);
  root.SetOverlay(kElsewhereOrder);
  // The shade covers all the screen shows and takes every tap there; the back key is kept.
  AddImage(Place(root, "Shade", engine->application().visibleRect()), "", Color{0.02f, 0.03f, 0.06f, 1});
  root.AddComponent<BackKeyHandler>().onBack = [] {};
  AddLabel(Place(root, "Message", {40, 520, 640, 120}), kElsewhereMessage, 36, Color::White(), true);
  SceneObject& button = Place(root, "PlayHere", {210, 680, 300, 100});
  AddImage(button, "Images/UI/rounded_rect", Color{0.97f, 0.96f, 0.93f, 1});
  AddButton(button, [] { veyrin_web_tabs_play_here(); });
  AddLabel(Fill(button, "Text"), "Play here", 36, Color{0.12f, 0.13f, 0.17f, 1}, true);
  notice.root = Handle<SceneObject>(&root);
  notice.hold = engine->application().HoldGame();
}

}  // namespace

bool TabPlaysHere() { return veyrin_web_tabs_playing() != 0; }

bool TabElsewhere() { return static_cast<bool>(State().root); }

void ShowElsewhereNoticeIfNeeded() {
  if (!TabPlaysHere()) BuildNotice();
}

void LoseTab() {
  veyrin_web_tabs_lose();
  BuildNotice();
}

}  // namespace engine

// The page's word that another tab took over (its lock was stolen, or it claimed the progress).
extern "C" EMSCRIPTEN_KEEPALIVE void veyrin_web_tabs_taken() { engine::LoseTab(); }
