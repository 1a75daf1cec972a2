#pragma once
// Internal: the state shared by the runtime's units. Not for game code.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine::detail {

struct RoutineState {
    std::coroutine_handle<Routine::promise_type> handle;
    Component* owner = nullptr;
    bool done = false;
    bool running = false;
    long suspendedFrame = -1;
    void Destroy() {
        if (handle) {
            handle.destroy();
            handle = {};
        }
        done = true;
    }
};

struct InvokeEntry {
    Component* owner = nullptr;
    std::weak_ptr<Life> life;
    std::string name;
    double due = 0;
    float repeat = -1;  // < 0: once
    std::uint64_t order = 0;
    long createdFrame = -1;
    bool cancelled = false;
    bool Alive() const {
        auto l = life.lock();
        return l && l->alive;
    }
};

struct SceneRecord {
    int handle = -1;
    std::string name;
    bool loaded = false;
};

struct PendingLoad {
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    AsyncOperationPtr op;  // null for a plain LoadScene
    int framesLeft = 0;
};

struct PendingUnload {
    std::string name;
    AsyncOperationPtr op;
};

struct SystemEntry {
    int id;
    FramePhase phase;
    std::string name;
    std::function<void()> fn;
    bool removed = false;  // removed while its phase ran; dropped once the pass ends
};

// The systems of each phase in registration order. Entries stay put while a phase
// runs, so a system may add or remove systems (its own included) from inside.
struct SystemTable {
    static constexpr int kPhases = 4;
    std::vector<std::unique_ptr<SystemEntry>> phases[kPhases];
    int running = 0;  // phase passes under way
    bool anyRemoved = false;
};

struct State {
    // The clock is detail::theClock (Time.h).
    bool inFrame = false;

    // Objects and components (creation order).
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> components;
    // Per frame hook (FixedUpdate, Update, LateUpdate): the components whose type
    // overrides it, in the order of components. A destroyed one is nulled here as in
    // components; the lists are rebuilt when components closes up.
    std::vector<Component*> hooked[3];
    std::vector<GameObject*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    struct DelayedDestroy {
        Ref<GameObject> target;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys;

    // Routines and delayed calls.
    std::vector<std::shared_ptr<RoutineState>> routines;
    RoutineState* currentRoutine = nullptr;
    std::vector<InvokeEntry> invokes;
    std::uint64_t invokeOrder = 0;

    // Scenes. Handle 0 is the keep-alive scene.
    std::vector<SceneRecord> scenes;
    int nextSceneHandle = 1;
    int activeScene = -1;
    int buildingScene = -1;
    std::deque<PendingLoad> loads;
    std::vector<PendingUnload> unloads;
    std::vector<std::pair<int, SceneManager::LoadedListener>> loadedListeners;
    std::vector<std::pair<int, SceneManager::UnloadedListener>> unloadedListeners;
    int nextListenerId = 1;
    int asyncLoadFrames = 5;

    // Systems.
    SystemTable systems;
    std::vector<std::pair<int, std::function<void()>>> resetHooks;
    int nextSystemId = 1;
};

// Inline: the frame loop and the clock read it many times a frame.
inline State& S() {
    static State state;
    return state;
}

// Scene plumbing used by Runtime::Step.
void ProcessSceneQueue();
SceneRecord* FindScene(int handle);
int EnsureDefaultScene();
// Routines plumbing.
void ResumeRoutines();
void RunInvokes();
void KillRoutine(RoutineState& r);

}  // namespace engine::detail
