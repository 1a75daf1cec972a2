/*
 * Keeps the clocks of particle effects; no single particle is simulated, only how long the last
 * ones linger. Playing a system puts it on one shared list, which AdvanceAll walks: it moves each
 * listed clock on by the frame's time, then drops the systems that are gone or no longer alive.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr float EndSlack = 1e-5f;

// Systems playing or with particles left.
std::vector<Ref<ParticleSystem>>& Active() {
    static std::vector<Ref<ParticleSystem>> list;
    return list;
}

void EnsureSystem() {
    static bool done = false;
    if (done) return;
    done = true;
    Runtime::AddSystem(FramePhase::AfterLateUpdate, "particles", [] { ParticleSystem::AdvanceAll(); });
    Runtime::AddResetHook([] { Active().clear(); });
}

float Positive(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// The flag given to fn is true just for the system asked directly, so PlaySelf logs an inactive
// root but skips inactive children silently.
template <class Fn>
void ForTree(ParticleSystem& root, bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(root, true);
        return;
    }
    for (ParticleSystem* p : root.gameObject().GetComponentsInChildren<ParticleSystem>(true)) fn(*p, p == &root);
}

}  // namespace

void ParticleSystem::Play(bool withChildren) {
    ForTree(*this, withChildren, [](ParticleSystem& p, bool isRoot) { p.PlaySelf(isRoot); });
}

void ParticleSystem::Stop(bool withChildren) {
    ForTree(*this, withChildren, [](ParticleSystem& p, bool) { p.StopSelf(); });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(*this, withChildren, [](ParticleSystem& p, bool) { p.lingering_ = 0; });
}

void ParticleSystem::PlaySelf(bool logInactive) {
    if (!isActiveAndEnabled()) {
        if (logInactive) LogWarning("render: Play ignored on inactive particle system \"" + name() + "\"");
        return;
    }
    playing_ = true;
    elapsed_ = 0;
    // Advance skips this frame, so an effect started before the frame's step still stands at 0
    // after it.
    startedFrame_ = Runtime::InFrame() ? Time::FrameCount() : -1;
    ++playCount_;
    Track();
}

void ParticleSystem::StopSelf() {
    // A second Stop must not refill lingering_, or the particles would outlive startLifetime.
    if (!playing_) return;
    playing_ = false;
    elapsed_ = 0;
    lingering_ = Positive(startLifetime);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) PlaySelf(false);
}

// A deactivated effect vanishes at once.
void ParticleSystem::OnDisable() {
    playing_ = false;
    elapsed_ = 0;
    lingering_ = 0;
}

void ParticleSystem::Advance(float dt) {
    if (playing_) {
        if (startedFrame_ == Time::FrameCount()) return;
        elapsed_ += dt;
        const float cycle = Positive(duration);
        // The remainder carries over: with a cycle of 2, 2.25 becomes 0.25. Without a positive
        // duration even a looping system takes the other branch and stops.
        if (loop && cycle > 0) {
            elapsed_ = std::fmod(elapsed_, cycle);
        } else if (elapsed_ + EndSlack >= cycle) {
            StopSelf();
        }
        return;
    }
    lingering_ -= dt;
    if (lingering_ < EndSlack) lingering_ = 0;
}

void ParticleSystem::Track() {
    EnsureSystem();
    if (tracked_) return;
    tracked_ = true;
    Active().push_back(Ref<ParticleSystem>(this));
}

void ParticleSystem::AdvanceAll() {
    auto& list = Active();
    const float dt = Time::DeltaTime();
    for (size_t i = 0; i < list.size(); ++i)
        if (ParticleSystem* p = list[i].Get()) p->Advance(dt);
    std::erase_if(list, [](const Ref<ParticleSystem>& r) {
        ParticleSystem* p = r.Get();
        if (!p) return true;
        if (p->IsAlive()) return false;
        // Lets a later Play list the system again; Track skips those still marked.
        p->tracked_ = false;
        return true;
    });
}

}  // namespace engine
