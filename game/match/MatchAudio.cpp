/*
 * Plays a shared sound by looking its source up on the audio manager.
 */
#include "game/match/MatchAudio.h"

#include "engine/audio/AudioSource.h"

namespace game::match {

AudioManager* Audio() { return AudioManager::instance.Get(); }

void PlaySound(SharedSound sound, float pitch, float delay) {
    AudioManager* audio = Audio();
    if (!audio) return;
    engine::AudioSource* source = (audio->*sound).Get();
    if (!source) return;
    // Stored on the shared source, so the pitch stays there after this sound.
    source->pitch = pitch;
    if (delay > 0)
        source->PlayDelayed(delay);
    else
        source->Play();
}

}  // namespace game::match
