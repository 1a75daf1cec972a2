#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Time.h"

namespace engine {

using detail::S;

namespace {

static_assert(static_cast<int>(FramePhase::AfterLateUpdate) + 1 == detail::SystemTable::kPhases);

void DropRemovedSystems() {
    auto& table = S().systems;
    if (table.running > 0 || !table.anyRemoved) return;
    table.anyRemoved = false;
    for (auto& list : table.phases) std::erase_if(list, [](const auto& e) { return e->removed; });
}

void RunSystems(FramePhase phase) {
    auto& table = S().systems;
    auto& list = table.phases[static_cast<int>(phase)];
    ++table.running;
    // Index loop: a system may add systems, which run in this pass when they share its phase.
    for (size_t i = 0; i < list.size(); ++i) {
        detail::SystemEntry* e = list[i].get();
        if (!e->removed) e->fn();
    }
    --table.running;
    DropRemovedSystems();
}

bool Runs(const Component* c) {
    return c && c->started() && c->enabled() && !c->pendingDestroy() && c->gameObject().activeInHierarchy() &&
           !c->gameObject().pendingDestroy();
}

// The hooks in the order of State::hooked.
constexpr FrameHook kHookSlots[3] = {HookFixedUpdate, HookUpdate, HookLateUpdate};

constexpr int SlotOf(FrameHook hook) { return hook == HookFixedUpdate ? 0 : hook == HookUpdate ? 1 : 2; }

void IndexHooks(Component* c, std::uint8_t hooks) {
    auto& s = S();
    for (int k = 0; k < 3; ++k)
        if (hooks & kHookSlots[k]) s.hooked[k].push_back(c);
}

// Its slots in components and in the hook lists read null from now on.
void Unlist(Component* c, size_t listIndex, std::uint8_t hooks) {
    auto& s = S();
    Component* const gone = nullptr;
    if (listIndex < s.components.size() && s.components[listIndex] == c) s.components[listIndex] = gone;
    for (int k = 0; k < 3; ++k)
        if (hooks & kHookSlots[k]) std::replace(s.hooked[k].begin(), s.hooked[k].end(), c, gone);
}

// Only the components whose type overrides the hook are visited.
template <class Fn>
void ForEachRunning(FrameHook hook, Fn fn) {
    auto& s = S();
    const auto& list = s.hooked[SlotOf(hook)];
    size_t n = list.size();  // components added during the pass wait for the next frame
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (Runs(c)) fn(*c);
    }
}

std::vector<Component*> pendingStart;  // a destroyed component is nulled here first

void CollectPostOrder(GameObject& go, std::vector<GameObject*>& out) {
    for (Transform* child : go.transform().children()) CollectPostOrder(child->gameObject(), out);
    out.push_back(&go);
}

void DestroyNow(Component& c);

void ProcessDestroyQueues() {
    auto& s = S();
    bool any = false;
    // Destroying may queue more destruction (OnDestroy handlers); run until quiet.
    while (!s.destroyQueue.empty() || !s.componentDestroyQueue.empty()) {
        any = true;
        auto comps = std::move(s.componentDestroyQueue);
        s.componentDestroyQueue.clear();
        for (Component* c : comps) DestroyNow(*c);
        auto roots = std::move(s.destroyQueue);
        s.destroyQueue.clear();
        for (GameObject* root : roots) {
            if (!root->IsAlive()) continue;
            std::vector<GameObject*> order;
            CollectPostOrder(*root, order);
            for (GameObject* go : order)
                for (auto& c : go->components()) Runtime::DeliverDisable(*c);
            for (GameObject* go : order) {
                for (auto& c : go->components()) {
                    Runtime::StopRoutinesOf(*c);
                    if (c->awoken()) c->OnDestroy();
                }
            }
            if (Transform* p = root->transform().parent()) {
                (void)p;
                root->transform().SetParent(nullptr, true);
            }
            for (GameObject* go : order) Runtime::MarkDestroyed(*go);
        }
    }
    if (!any) return;
    std::erase_if(s.objects, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
    std::erase(s.components, nullptr);
    for (auto& list : s.hooked) list.clear();
    for (size_t i = 0; i < s.components.size(); ++i) Runtime::Reindex(*s.components[i], i);
}

void DestroyNow(Component& c) {
    if (!c.IsAlive()) return;
    Runtime::DeliverDisable(c);
    Runtime::StopRoutinesOf(c);
    if (c.awoken()) c.OnDestroy();
    Runtime::DetachComponent(c);
}

}  // namespace

// The frame, in this order:
//  1. The clock advances by the fixed step (game time by step x time scale).
//  2. EarlyUpdate systems: scripted input, touch controls, network messages.
//  3. Start of every component that is enabled on an active object and has not
//     started yet (creation order). Components created later in the frame start
//     in the next one.
//  4. FixedUpdate of every running component.
//  5. Physics systems: the simulation step, then trigger and collision callbacks.
//  6. Update of every running component (creation order).
//  7. Routines whose waits are over (start order), then delayed calls that are
//     due (due time, then call order). A routine never resumes in the frame in
//     which it suspended.
//  8. AfterUpdate systems: animation (clip events), tweens.
//  9. LateUpdate of every running component.
// 10. AfterLateUpdate systems: audio, the render model.
// 11. End of frame: delayed destroys that are due, then deferred destruction
//     (children first: OnDisable of all, then OnDestroy), then scene loads,
//     unloads and activations with their scene-loaded notifications, then the
//     destruction that those asked for (a duplicate manager of a loaded scene).
// Awake and OnEnable run at once when an object is created, activated or
// enabled (an object built from a template or scene: after the whole build,
// parent before children, each component's Awake then its OnEnable).
void Runtime::Step() {
    auto& s = S();
    s.inFrame = true;
    auto& clock = detail::theClock;
    clock.frameCount++;
    clock.unscaledDeltaTime = Time::FixedStep;
    clock.deltaTime = Time::FixedStep * clock.timeScale;
    clock.gameTime += (1.0 / 60.0) * clock.timeScale;
    clock.realTime += 1.0 / 60.0;

    RunSystems(FramePhase::EarlyUpdate);
    RunStarts();
    ForEachRunning(HookFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    RunSystems(FramePhase::Physics);
    ForEachRunning(HookUpdate, [](Component& c) { c.Update(); });
    detail::ResumeRoutines();
    detail::RunInvokes();
    RunSystems(FramePhase::AfterUpdate);
    ForEachRunning(HookLateUpdate, [](Component& c) { c.LateUpdate(); });
    RunSystems(FramePhase::AfterLateUpdate);

    // End of frame.
    for (auto& d : s.delayedDestroys)
        if (d.target && d.due <= clock.gameTime + 1e-5) RequestDestroy(*d.target, 0);
    std::erase_if(s.delayedDestroys, [&](const auto& d) { return !d.target || d.target->pendingDestroy(); });
    ProcessDestroyQueues();
    detail::ProcessSceneQueue();
    ProcessDestroyQueues();
    s.inFrame = false;
}

void Runtime::RunStarts() {
    std::vector<Component*> batch;
    batch.swap(pendingStart);
    for (Component* c : batch) {
        if (!c) continue;
        c->queuedForStart_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again on its next OnEnable
        c->started_ = true;
        c->Start();
    }
}

void Runtime::DestroyImmediately(const std::vector<GameObject*>& roots) {
    for (GameObject* go : roots)
        if (go && go->IsAlive()) RequestDestroy(*go, 0);
    ProcessDestroyQueues();
}

void Runtime::Run(long frames) {
    for (long i = 0; i < frames && !Application::IsQuitRequested(); ++i) Step();
}

bool Runtime::InFrame() { return S().inFrame; }

void Runtime::Shutdown() {
    auto& s = S();
    // Every object goes through the normal destruction so that OnDestroy handlers
    // (unsubscribing from statics) run.
    for (auto& o : s.objects)
        if (o->IsAlive() && !o->transform().parent() && !o->pendingDestroy()) RequestDestroy(*o, 0);
    ProcessDestroyQueues();
    for (auto& r : s.routines) r->Destroy();
    s.routines.clear();
    s.invokes.clear();
    s.objects.clear();
}

void Runtime::Reset() {
    auto& s = S();
    Shutdown();
    s.components.clear();
    for (auto& list : s.hooked) list.clear();
    s.delayedDestroys.clear();
    pendingStart.clear();
    s.scenes.clear();
    s.loads.clear();
    s.unloads.clear();
    s.loadedListeners.clear();
    s.unloadedListeners.clear();
    s.activeScene = -1;
    s.buildingScene = -1;
    s.nextSceneHandle = 1;
    detail::theClock = {};
    s.inFrame = false;
    Random::InitState(0);
    Application::Reset();
    auto hooks = s.resetHooks;
    for (auto& [id, fn] : hooks) fn();
}

int Runtime::AddSystem(FramePhase phase, std::string name, std::function<void()> fn) {
    auto& s = S();
    int id = s.nextSystemId++;
    s.systems.phases[static_cast<int>(phase)].push_back(
        std::make_unique<detail::SystemEntry>(detail::SystemEntry{id, phase, std::move(name), std::move(fn)}));
    return id;
}

void Runtime::RemoveSystem(int id) {
    auto& s = S();
    for (auto& list : s.systems.phases)
        for (auto& e : list)
            if (e->id == id) e->removed = true;
    s.systems.anyRemoved = true;
    DropRemovedSystems();
    std::erase_if(s.resetHooks, [id](const auto& e) { return e.first == id; });
}

int Runtime::AddResetHook(std::function<void()> fn) {
    auto& s = S();
    int id = s.nextSystemId++;
    s.resetHooks.emplace_back(id, std::move(fn));
    return id;
}

void Runtime::RegisterObject(std::unique_ptr<GameObject> object) { S().objects.push_back(std::move(object)); }

void Runtime::OnComponentAttached(Component& c) {
    auto& s = S();
    c.listIndex_ = s.components.size();
    s.components.push_back(&c);
    IndexHooks(&c, c.frameHooks_);
    GameObject& go = c.gameObject();
    if (go.constructing_ || !go.activeInHierarchy_) return;
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && go.activeInHierarchy_) DeliverEnable(c);
}

void Runtime::ActivateTree(GameObject& root) {
    // Flags first, for the whole tree, so that Awake sees a finished build.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->constructing_ = false;
        Transform* p = go->transform_.parent_;
        go->activeInHierarchy_ = go->activeSelf_ && (!p || p->owner_.activeInHierarchy_);
        order.push_back(go);
        auto& ch = go->transform_.children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->owner_);
    }
    for (GameObject* go : order) {
        if (!go->IsAlive() || !go->activeInHierarchy_) continue;
        go->everActivated_ = true;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            if (c.enabled_ && go->activeInHierarchy_) DeliverEnable(c);
        }
    }
}

void Runtime::DeliverEnable(Component& c) {
    if (c.enableCalled_ || c.pendingDestroy_) return;
    c.enableCalled_ = true;
    if (!c.started_ && !c.queuedForStart_) {
        c.queuedForStart_ = true;
        pendingStart.push_back(&c);
    }
    c.OnEnable();
}

void Runtime::DeliverDisable(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
}

void Runtime::PropagateActive(GameObject& object) {
    if (object.constructing_) return;
    Transform* p = object.transform_.parent_;
    bool now = object.activeSelf_ && (!p || p->owner_.activeInHierarchy_);
    if (now == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = now;
    if (now) {
        object.everActivated_ = true;
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (c.pendingDestroy_) continue;
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            if (c.enabled_ && object.activeInHierarchy_) DeliverEnable(c);
        }
    } else {
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            DeliverDisable(c);
            StopRoutinesOf(c);
        }
    }
    auto children = object.transform_.children_;
    for (Transform* child : children) PropagateActive(child->owner_);
}

void Runtime::MoveTreeToScene(GameObject& root, int sceneHandle) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->sceneHandle_ = sceneHandle;
        for (Transform* c : go->transform_.children_) stack.push_back(&c->owner_);
    }
}

void Runtime::RequestDestroy(GameObject& object, float delay) {
    auto& s = S();
    if (object.pendingDestroy_ || !object.IsAlive()) return;
    if (delay > 0) {
        s.delayedDestroys.push_back({Ref<GameObject>(&object), detail::theClock.gameTime + delay});
        return;
    }
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->pendingDestroy_ = true;
        for (auto& c : go->components_) c->pendingDestroy_ = true;
        for (Transform* c : go->transform_.children_) stack.push_back(&c->owner_);
    }
    s.destroyQueue.push_back(&object);
}

void Runtime::RequestDestroy(Component& component) {
    if (component.pendingDestroy_ || !component.IsAlive()) return;
    component.pendingDestroy_ = true;
    S().componentDestroyQueue.push_back(&component);
}

void Runtime::MarkDestroyed(GameObject& go) {
    for (auto& c : go.components_) {
        Unlist(c.get(), c->listIndex_, c->frameHooks_);
        std::replace(pendingStart.begin(), pendingStart.end(), c.get(), static_cast<Component*>(nullptr));
        c->MarkDead();
    }
    if (Transform* p = go.transform_.parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &go.transform_), sib.end());
        go.transform_.parent_ = nullptr;
        go.transform_.MarkWorldStale();
    }
    go.transform_.children_.clear();
    go.MarkDead();
}

void Runtime::DetachComponent(Component& c) {
    Unlist(&c, c.listIndex_, c.frameHooks_);
    std::replace(pendingStart.begin(), pendingStart.end(), &c, static_cast<Component*>(nullptr));
    c.MarkDead();
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);  // frees the component
}

void Runtime::Reindex(Component& c, size_t index) {
    c.listIndex_ = index;
    IndexHooks(&c, c.frameHooks_);
}

void Runtime::StopRoutinesOf(const Component& c) {
    auto& s = S();
    for (size_t i = 0; i < s.routines.size(); ++i) {
        auto r = s.routines[i];
        if (r->owner == &c && !r->done) detail::KillRoutine(*r);
    }
}

void Runtime::CallOnAllComponents(const std::function<void(Component&)>& fn) {
    auto& s = S();
    size_t n = s.components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = s.components[i];
        if (c && c->awoken() && !c->pendingDestroy()) fn(*c);
    }
}

int Runtime::BuildingScene() { return S().buildingScene; }
int Runtime::ActiveSceneHandle() { return S().activeScene; }

std::vector<GameObject*> Runtime::ObjectsOfScene(int handle) {
    std::vector<GameObject*> out;
    for (auto& o : S().objects)
        if (o->IsAlive() && o->sceneHandle() == handle) out.push_back(o.get());
    return out;
}

const std::vector<std::unique_ptr<GameObject>>& Runtime::Objects() { return S().objects; }

}  // namespace engine
