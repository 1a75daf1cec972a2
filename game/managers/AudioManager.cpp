/*
 * Plays interface sounds directly and moves the two music tracks between volumes with tweens. Each
 * track has its own TrackFades, and Fade, StartTrack and the rise consult or replace its tweens so
 * that old ones do not fight over the volume.
 */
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

// Clears the handles and the flag as well, so StartTrack cannot mistake a killed stop for a
// running one.
void AudioManager::TrackFades::Kill() {
    fade.Kill();
    rise.Kill();
    fade = {};
    rise = {};
    stopping = false;
}

// Gives an empty tween when the track is gone. The callback checks its reference again, as the
// track may vanish during the fade.
engine::Tween AudioManager::FadeVolume(const Ref<AudioSource>& track, float to, float duration, float delay,
                                       bool stopAtEnd) {
    AudioSource* source = track.Get();
    if (!source) return {};
    Ref<AudioSource> ref = track;
    engine::Tween t = engine::DOFade(source, to, duration).SetDelay(delay);
    if (stopAtEnd)
        t.OnComplete([ref] {
            if (ref) ref->Stop();
        });
    return t;
}

void AudioManager::Fade(const Ref<AudioSource>& track, TrackFades& fades, float to, float duration, bool stopAtEnd) {
    fades.Kill();
    fades.fade = FadeVolume(track, to, duration, 0, stopAtEnd);
    fades.stopping = stopAtEnd;
}

// A track starts from the volume it has: after a stop fade that is 0. Playing
// already, it is left as it is (ducked stays ducked) unless it is fading out to stop.
void AudioManager::StartTrack(const Ref<AudioSource>& track, TrackFades& fades) {
    if (!track) return;
    // The flag outlasts a finished stop fade, so the tween must also be active.
    const bool stopping = fades.stopping && fades.fade.IsActive();
    if (track->isPlaying() && !stopping) return;
    // A track caught while fading out is still playing; it keeps its position and only its volume
    // returns.
    if (!track->isPlaying()) track->Play();
    Fade(track, fades, 1, 0.1f, false);
}

void AudioManager::PlayMusic_Menu() { StartTrack(MusicMenu, menuFades_); }
void AudioManager::StopMusic_Menu() { Fade(MusicMenu, menuFades_, 0, 1.0f, true); }
void AudioManager::PlayMusic_InGame() { StartTrack(MusicInGame, inGameFades_); }
void AudioManager::StopMusic_InGame() { Fade(MusicInGame, inGameFades_, 0, 0.5f, true); }
void AudioManager::DecreaseVolumeMusic_InGame() { Fade(MusicInGame, inGameFades_, 0.3f, 0.5f, false); }
void AudioManager::IncreaseVolumeMusic_InGame(float Delay) {
    // Rises after a duck; anything else running (a stop) gives way to it.
    if (inGameFades_.stopping) inGameFades_.Kill();
    // The duck is left running. From full volume, a duck and a rise with Delay 2 requested
    // together reach 0.3 at 0.5 s, hold, then climb from 2 s to full at 2.5 s.
    inGameFades_.rise.Kill();
    inGameFades_.rise = FadeVolume(MusicInGame, 1, 0.5f, Delay, false);
}

}  // namespace game
