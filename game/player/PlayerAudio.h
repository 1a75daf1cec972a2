#pragma once
// A fighter's own sound sources and the sounds of its actions, with the occasional
// ambient grunt of the device's own fighter. The opponent's sources (the computer's or
// the remote player's copy) are switched to fully positional sound.
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
}

namespace game {

class PlayerAudio final : public engine::Component {
public:
    // ---- template data --------------------------------------------------------------------
    engine::Ref<engine::AudioSource> Footsteps;
    engine::Ref<engine::AudioSource> Grunts;  // ambient grunts
    engine::Ref<engine::AudioSource> AttackGrunt;
    engine::Ref<engine::AudioSource> BiteCrush;  // impact of a bite or head-butt
    engine::Ref<engine::AudioSource> HeadStrike;
    engine::Ref<engine::AudioSource> GetHitGrunt;
    engine::Ref<engine::AudioSource> DeathRoar;
    engine::Ref<engine::AudioSource> FireStarter;
    engine::Ref<engine::AudioSource> FireProjectileLaunch;
    engine::Ref<engine::AudioSource> SpecialAttack;
    engine::Ref<engine::AudioSource> GuardBreaking;
    engine::Ref<engine::AudioSource> GuardBlocking;
    engine::Ref<engine::AudioSource> JumpBackwards;
    std::vector<engine::AudioClip> GruntsSounds;  // clips of the ambient grunt
    engine::Ref<engine::GameObject> AudioParent;  // its direct children carry the sources
    float GruntWaitMin = 9;                       // seconds between ambient grunts, both ends drawn
    float GruntWaitMax = 15;

    // ---- state ----------------------------------------------------------------------------
    float RandomWait = 0;
    bool canGruntLoop = false;  // set by the combat reset, cleared by the bite
    std::vector<engine::Ref<engine::AudioSource>> List_AllAudioSources;

    void Awake() override;

    // Each plays its source once; all but the steps first cut an ambient grunt.
    void PlayFootSteps();
    void Play_AttackGrunt();
    void Play_BiteCrush();
    void Play_HeadStrike();
    void Play_GetHitGrunt();
    void Play_FireStarter();
    void Play_FireProjectileLaunch();
    void Play_SpecialAttack();
    void Play_DeathRoar();
    // Played directly by the guard and the computer's jump; no grunt cut.
    void Play_GuardBlocking();
    void Play_GuardBreaking();
    void Play_JumpBackwards();

    void SetSoundsTo3D();
    // The ambient grunt routine, not started; StartAmbientAudioPlayer starts it here.
    engine::Routine Coroutine_GruntLoop();
    void StartAmbientAudioPlayer();
    void PlayGrunt();
    void StopGruntLoop();
    void SetCanGruntLoop(bool value) { canGruntLoop = value; }
    // Every routine of this component (the grunt loop among them).
    void StopCoroutineGruntLoop();
};

}  // namespace game
