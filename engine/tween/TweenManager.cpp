#include "engine/tween/TweenManager.h"

#include <cstdint>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tween/TweenState.h"

namespace engine {
namespace {

struct Registry {
    std::vector<std::shared_ptr<detail::TweenState>> tweens;
    bool ticking = false;
    bool systemAdded = false;
    // What the last sweep saw: while none of these moves, every listed tween is usable.
    bool addedSinceSweep = false;
    std::uint64_t sweptMarks = 0, sweptDeaths = 0;
};

Registry& R() {
    static Registry r;
    return r;
}

// Forgets killed tweens; not while the list is walked or a target or callback runs.
void Sweep() {
    auto& r = R();
    if (r.ticking || detail::TweenState::busy > 0) return;
    if (!r.addedSinceSweep && r.sweptMarks == detail::TweenState::unusableMarks && r.sweptDeaths == Object::Deaths())
        return;
    std::erase_if(r.tweens, [](const std::shared_ptr<detail::TweenState>& s) {
        if (s->Usable()) return false;
        s->killed = true;
        s->Release();
        return true;
    });
    r.addedSinceSweep = false;
    r.sweptMarks = detail::TweenState::unusableMarks;
    r.sweptDeaths = Object::Deaths();
}

void Tick() {
    auto& r = R();
    r.ticking = true;
    // Index loop: callbacks may make tweens (they wait for the next frame anyway). Nothing
    // leaves the list while it is walked (Sweep waits), so the states stay put.
    for (size_t i = 0; i < r.tweens.size(); ++i) r.tweens[i]->Tick();
    r.ticking = false;
    Sweep();
}

void EnsureSystem() {
    auto& r = R();
    if (r.systemAdded) return;
    r.systemAdded = true;
    Runtime::AddSystem(FramePhase::AfterUpdate, "tweens", Tick);
    Runtime::AddResetHook([] {
        for (auto& s : R().tweens) s->MarkKilled();
        Sweep();
    });
}

}  // namespace

void TweenManager::Add(std::shared_ptr<detail::TweenState> state) {
    if (!state) return;
    EnsureSystem();
    Sweep();
    R().tweens.push_back(std::move(state));
    R().addedSinceSweep = true;  // it may come linked to an object already gone
}

int TweenManager::ActiveCount() {
    int n = 0;
    for (auto& s : R().tweens)
        if (s->Usable()) ++n;
    return n;
}

void TweenManager::KillAll(bool complete) {
    auto list = R().tweens;  // completion callbacks may make or kill tweens
    for (auto& s : list) s->Kill(complete);
    Sweep();
}

int TweenManager::KillTweensOf(const Object& object, bool complete) {
    const auto& token = object.LifeToken();
    auto list = R().tweens;
    int n = 0;
    for (auto& s : list)
        if (s->Usable() && s->link == token) {
            s->Kill(complete);
            ++n;
        }
    Sweep();
    return n;
}

}  // namespace engine
