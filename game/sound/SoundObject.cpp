/*
 * Caches the object's AudioSource at creation, so each show can play or stop it; without a source,
 * showing does nothing.
 */
#include "sound/SoundObject.h"

#include "engine/core/SceneObject.h"
#include "sound/SoundManager.h"

void SoundObject::OnCreate() { audioSource = object().GetComponent<engine::AudioSource>(); }

void SoundObject::OnShow() {
  engine::AudioSource* source = audioSource.get();
  if (!source) return;
  if (SoundManager::i()->CanPlaySFX(soundLayer))
    source->Play();
  else
    source->Stop();
}
