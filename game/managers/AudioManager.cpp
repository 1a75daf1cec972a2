#include "game/managers/AudioManager.h"

#include "engine/tween/Tweens.h"
#include "game/managers/ManagerInstance.h"

namespace game {

using engine::AudioSource;
using engine::Ref;

void AudioManager::Awake() { ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true); }

void AudioManager::Play(const Ref<AudioSource>& source) {
    if (source) source->Play();
}

void AudioManager::Play_Click_Select() { Play(Click_Select); }
void AudioManager::Play_Click_Confirm() { Play(Click_Confirm); }
void AudioManager::Play_Click_BackCancel() { Play(Click_BackCancel); }
void AudioManager::Play_Click_Error() { Play(Click_Error); }
void AudioManager::Play_PopupShow() { Play(PopupShow); }

void AudioManager::FadeVolume(const Ref<AudioSource>& track, float to, float duration, float delay, bool stopAtEnd) {
    AudioSource* source = track.Get();
    if (!source) return;
    Ref<AudioSource> ref = track;
    engine::Tween t = engine::DOFade(source, to, duration).SetDelay(delay);
    if (stopAtEnd)
        t.OnComplete([ref] {
            if (ref) ref->Stop();
        });
}

// A track starts from the volume it has: after a stop fade that is 0.
void AudioManager::StartTrack(const Ref<AudioSource>& track) {
    if (!track || track->isPlaying()) return;
    track->Play();
    FadeVolume(track, 1, 0.1f, 0, false);
}

void AudioManager::PlayMusic_Menu() { StartTrack(MusicMenu); }
void AudioManager::StopMusic_Menu() { FadeVolume(MusicMenu, 0, 1.0f, 0, true); }
void AudioManager::PlayMusic_InGame() { StartTrack(MusicInGame); }
void AudioManager::StopMusic_InGame() { FadeVolume(MusicInGame, 0, 0.5f, 0, true); }
void AudioManager::DecreaseVolumeMusic_InGame() { FadeVolume(MusicInGame, 0.3f, 0.5f, 0, false); }
void AudioManager::IncreaseVolumeMusic_InGame(float Delay) { FadeVolume(MusicInGame, 1, 0.5f, Delay, false); }

}  // namespace game
