#pragma once
// The match's sounds and music go through the audio manager; without one they are
// silent.
#include "engine/core/GameObject.h"
#include "game/managers/AudioManager.h"

namespace game::match {

// One of the audio manager's shared sounds, named by its member.
using SharedSound = engine::Ref<engine::AudioSource> AudioManager::*;

// Plays it at that pitch, after delay seconds when delay > 0.
void PlaySound(SharedSound sound, float pitch = 1, float delay = 0);
// The audio manager, or null.
AudioManager* Audio();

}  // namespace game::match
