#pragma once
// The two music tracks and the shared interface sounds. Persistent; every scene's
// boot makes one from its template and later copies remove themselves.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace game {

class AudioManager : public engine::Component {
public:
    static inline engine::Ref<AudioManager> instance;

    // Sources, clips and volumes come from the template.
    engine::Ref<engine::AudioSource> MusicInGame;
    engine::Ref<engine::AudioSource> MusicMenu;
    engine::Ref<engine::AudioSource> Click_Select;
    engine::Ref<engine::AudioSource> Click_Confirm;
    engine::Ref<engine::AudioSource> Click_BackCancel;
    engine::Ref<engine::AudioSource> PopupShow;
    engine::Ref<engine::AudioSource> Coins1;
    engine::Ref<engine::AudioSource> Buy;
    engine::Ref<engine::AudioSource> Win;
    engine::Ref<engine::AudioSource> Defeat;
    engine::Ref<engine::AudioSource> GetReadyFight;
    engine::Ref<engine::AudioSource> Click_Error;

    void Awake() override;

    void Play_Click_Select();
    void Play_Click_Confirm();
    void Play_Click_BackCancel();
    void Play_Click_Error();
    void Play_PopupShow();

    // Music fades run on the game clock. A track runs one fade at a time: a new fade,
    // duck or stop replaces the one running on it (and a pending rise), and a play
    // during a stop fade takes the track back up instead of letting it stop. The rise
    // that ends a duck waits beside its duck.
    void PlayMusic_Menu();
    void StopMusic_Menu();
    void PlayMusic_InGame();
    void StopMusic_InGame();
    void DecreaseVolumeMusic_InGame();
    void IncreaseVolumeMusic_InGame(float Delay);

private:
    // The tweens running on one music track.
    struct TrackFades {
        engine::Tween fade;     // the fade, duck or stop
        engine::Tween rise;     // the delayed rise after a duck
        bool stopping = false;  // fade ends by stopping the track
        void Kill();
    };

    static void Play(const engine::Ref<engine::AudioSource>& source);
    static void StartTrack(const engine::Ref<engine::AudioSource>& track, TrackFades& fades);
    static engine::Tween FadeVolume(const engine::Ref<engine::AudioSource>& track, float to, float duration,
                                    float delay, bool stopAtEnd);
    static void Fade(const engine::Ref<engine::AudioSource>& track, TrackFades& fades, float to, float duration,
                     bool stopAtEnd);

    TrackFades menuFades_;
    TrackFades inGameFades_;
};

}  // namespace game
