/*
 * Sets the frame rate on creation, then runs start-up as a task spread over frames. The task
 * initialises the managers in order, holds the notice for three seconds on a Korean culture and
 * hides it on others. It then checks once per frame until ADXManager is ready, and only then loads
 * the title scene.
 */
#include "frame/InitSceneScript.h"

#include <algorithm>
#include <cctype>

#include "data/DataManager.h"
#include "data/PlayerSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/ui/UiSystem.h"
#include "services/ADXManager.h"
#include "services/AnalyticsManager.h"
#include "ui/FocusStyle.h"

void InitSceneScript::OnCreate() {
  BaseSceneScript<InitSceneScript>::OnCreate();
  engine::GameTime().SetTargetFrameRate(60);
}

void InitSceneScript::OnStart() {
  PlayerSettings::ApplyLargerText();
  gameui::ApplyFocusRing(engine::Engine::Current().ui());
  StartTask(StartUp(), "StartUp");
}

engine::FrameTask InitSceneScript::StartUp() {
  AnalyticsManager::i()->Initalize();
  DataManager::i()->Initalize();
  ADXManager::i()->Initalize();
  std::string culture = engine::Engine::Current().application().culture();
  // Lower-casing lets "ko-KR" match below; a bare "ko" does not.
  std::transform(culture.begin(), culture.end(), culture.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (culture == "ko-kr") {
    if (auto* notice = goCanvas.get()) notice->SetActive(true);
    co_await engine::WaitSeconds{3};
  } else if (auto* notice = goCanvas.get()) {
    notice->SetActive(false);
  }
  while (!ADXManager::i()->isInitalize()) co_await engine::NextFrame{};
  engine::Scenes().LoadScene("TitleScene");
}
