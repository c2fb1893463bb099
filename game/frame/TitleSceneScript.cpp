/*
 * Starts the music, and on a click logs in before requesting the main scene, whose start reads the
 * progress.
 */
#include "frame/TitleSceneScript.h"

#include "data/DataManager.h"
#include "engine/core/Scene.h"
#include "sound/SoundManager.h"

void TitleSceneScript::OnStart() { SoundManager::i()->PlayBGM("Bgm"); }

void TitleSceneScript::DoOnClickStart() {
  DataManager::i()->Login();
  engine::Scenes().LoadScene("MainScene");
}
