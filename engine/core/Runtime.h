#pragma once
// The frame loop and the state behind the object model. The frame order is
// written once, above Runtime::Step in Runtime.cpp, and pinned by
// tests/engine/core/FrameOrderTest.cpp.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Component;

// Where an engine layer hooks into the frame.
enum class FramePhase {
    EarlyUpdate,      // scripted input, touch controls, network messages
    Physics,          // after FixedUpdate: simulation, trigger and collision callbacks
    AfterUpdate,      // after Update and routines: animation events, tweens
    AfterLateUpdate,  // after LateUpdate: audio, render model
};

class Runtime {
public:
    // Runs one frame of Time::FixedStep.
    static void Step();
    static void Run(long frames);
    // True while Step is running.
    static bool InFrame();

    // Destroys every object and scene, stops every routine and resets the clock,
    // the random generator and the systems' per-run state. Registered templates,
    // scenes and systems stay.
    static void Reset();
    // Destroys every object the normal way (OnDisable, OnDestroy, children first) and
    // stops every routine: the end of a run. Components unregister from the engine's
    // static registries here, while those still exist; left to static destruction,
    // the order of the two would be unspecified.
    static void Shutdown();

    // A system is called once per frame at its phase, in registration order.
    // Resetters run on Reset(). Returns an id for RemoveSystem.
    static int AddSystem(FramePhase phase, std::string name, std::function<void()> fn);
    static void RemoveSystem(int id);
    static int AddResetHook(std::function<void()> fn);

    // Lifecycle plumbing for GameObject and Component.
    static void RegisterObject(std::unique_ptr<GameObject> object);
    static void OnComponentAttached(Component& c);
    static void ActivateTree(GameObject& root);  // runs Awake/OnEnable on a finished build
    static void RequestDestroy(GameObject& object, float delay);
    static void RequestDestroy(Component& component);
    static void DeliverEnable(Component& c);
    static void DeliverDisable(Component& c);
    static void PropagateActive(GameObject& object);
    static void MoveTreeToScene(GameObject& root, int sceneHandle);
    static void MarkDestroyed(GameObject& object);
    static void DetachComponent(Component& c);
    // Its place in the frame lists once they close up after destruction.
    static void Reindex(Component& c, size_t index);
    static void RunStarts();
    // Destroys now (scene unloads, Reset): OnDisable, OnDestroy, children first.
    static void DestroyImmediately(const std::vector<GameObject*>& roots);
    static void StopRoutinesOf(const Component& c);
    static void CallOnAllComponents(const std::function<void(Component&)>& fn);

    // Scene being built (-1 outside a build) and the active scene.
    static int BuildingScene();
    static int ActiveSceneHandle();
    static int KeepAliveSceneHandle() { return 0; }
    static std::vector<GameObject*> ObjectsOfScene(int handle);
    static const std::vector<std::unique_ptr<GameObject>>& Objects();
};

}  // namespace engine
