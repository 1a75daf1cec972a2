/*
 * Plays a fighter's sounds and runs a loop of ambient grunts at random intervals. Awake gathers
 * the sources below AudioParent, and SetSoundsTo3D later goes through that list. Attack, hit and
 * death sounds first cut a running ambient grunt. StartAmbientAudioPlayer starts the loop, and
 * canGruntLoop silences it without ending it.
 */
#include "game/player/PlayerAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

using engine::AudioSource;
using engine::Random;
using engine::Ref;

namespace {

void PlayOnce(const Ref<AudioSource>& source) {
    if (source) source->Play();
}

}  // namespace

void PlayerAudio::Awake() {
    List_AllAudioSources.clear();
    engine::GameObject* parent = AudioParent.Get();
    if (!parent) return;
    for (engine::Transform* child : parent->transform().children()) {
        // A child without a source is logged and left out, so the list holds no empty entry from
        // here.
        if (auto* source = child->gameObject().GetComponent<AudioSource>())
            List_AllAudioSources.emplace_back(source);
        else
            engine::LogWarning("PlayerAudio on " + gameObject().name() + ": " + child->gameObject().name() +
                               " carries no sound source");
    }
}

void PlayerAudio::PlayFootSteps() {
    if (!Footsteps) return;
    // A pitch up to 5% either way keeps repeated steps from sounding identical.
    Footsteps->pitch = Random::Range(0.95f, 1.05f);
    Footsteps->Play();
}

void PlayerAudio::Play_AttackGrunt() {
    StopGruntLoop();
    if (!AttackGrunt) return;
    AttackGrunt->pitch = Random::Range(0.95f, 1.05f);
    AttackGrunt->SetVolume(Random::Range(0.9f, 1.0f));
    AttackGrunt->Play();
}

void PlayerAudio::Play_BiteCrush() {
    StopGruntLoop();
    PlayOnce(BiteCrush);
}

void PlayerAudio::Play_HeadStrike() {
    StopGruntLoop();
    PlayOnce(HeadStrike);
}

void PlayerAudio::Play_GetHitGrunt() {
    StopGruntLoop();
    PlayOnce(GetHitGrunt);
}

void PlayerAudio::Play_FireStarter() {
    StopGruntLoop();
    PlayOnce(FireStarter);
}

void PlayerAudio::Play_FireProjectileLaunch() {
    StopGruntLoop();
    PlayOnce(FireProjectileLaunch);
}

void PlayerAudio::Play_SpecialAttack() {
    StopGruntLoop();
    PlayOnce(SpecialAttack);
}

void PlayerAudio::Play_DeathRoar() {
    StopGruntLoop();
    PlayOnce(DeathRoar);
}

void PlayerAudio::Play_GuardBlocking() { PlayOnce(GuardBlocking); }
void PlayerAudio::Play_GuardBreaking() { PlayOnce(GuardBreaking); }
void PlayerAudio::Play_JumpBackwards() { PlayOnce(JumpBackwards); }

void PlayerAudio::SetSoundsTo3D() {
    // Reaches only the sources that Awake collected, so it has to run after Awake.
    for (const Ref<AudioSource>& source : List_AllAudioSources) {
        if (!source) continue;
        source->spatialize = true;
        source->SetSpatialBlend(1);
    }
}

engine::Routine PlayerAudio::Coroutine_GruntLoop() {
    for (;;) {
        // The wait comes first, so by default the first grunt is heard 9 to 15 seconds after the
        // start. The flag is read after the wait, so a change made meanwhile counts.
        RandomWait = Random::Range(GruntWaitMin, GruntWaitMax);
        co_await engine::WaitForSeconds(RandomWait);
        if (canGruntLoop) PlayGrunt();
    }
}

// Each call starts a further loop beside any that is running.
void PlayerAudio::StartAmbientAudioPlayer() { StartCoroutine(Coroutine_GruntLoop()); }

void PlayerAudio::PlayGrunt() {
    if (!Grunts) return;
    // Without clips there is no index to draw below.
    if (GruntsSounds.empty()) {
        engine::LogWarning("PlayerAudio on " + gameObject().name() + ": no grunt clips; the grunt is skipped");
        return;
    }
    Grunts->pitch = Random::Range(0.85f, 1.05f);
    Grunts->clip = GruntsSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(GruntsSounds.size())))];
    Grunts->Play();
}

// Cuts just the grunt now sounding; the routine goes on and may play the next one.
void PlayerAudio::StopGruntLoop() {
    if (Grunts && Grunts->isPlaying()) Grunts->Stop();
}

void PlayerAudio::StopCoroutineGruntLoop() { StopAllCoroutines(); }

}  // namespace game
