#pragma once
// Behaviour attached to a GameObject. The runtime calls the lifecycle hooks in
// the order written above Runtime::Step (Runtime.cpp).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// The per-frame hooks a component type overrides: the frame loop calls only those.
enum FrameHook : std::uint8_t {
    HookFixedUpdate = 1,
    HookUpdate = 2,
    HookLateUpdate = 4,
    HookAll = HookFixedUpdate | HookUpdate | HookLateUpdate,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return *transform_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle hooks. FixedUpdate, Update and LateUpdate are called only for the
    // component types that override them (see FrameHooksOf).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    // Routines: the first step runs at once. Refused (empty handle, error logged)
    // when the object is inactive or the component is being destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle& handle);
    void StopAllCoroutines();

    // Named operations: what Invoke, animation events and SendMessage call.
    void BindOperation(std::string name, std::function<void(int)> fn);
    void BindOperation(std::string name, std::function<void()> fn);
    bool HasOperation(std::string_view name) const;
    // Returns false when this component has no such operation.
    bool CallOperation(std::string_view name, int argument = 0);

    // Delayed calls by operation name, on game time.
    void Invoke(std::string name, float delaySeconds);
    void InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Runtime bookkeeping.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool pendingDestroy() const { return pendingDestroy_; }

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  // the owner's, which never moves
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable delivered, OnDisable owed
    bool pendingDestroy_ = false;
    bool queuedForStart_ = false;
    std::uint8_t frameHooks_ = HookAll;  // set by AddComponent from the type
    size_t listIndex_ = static_cast<size_t>(-1);
    std::map<std::string, std::function<void(int)>, std::less<>> operations_;
};

namespace detail {

// &T::Update names Component::Update unless T, or a base between, overrides it.
template <class Hook>
constexpr bool Overrides(Hook) {
    return !std::is_same_v<Hook, void (Component::*)()>;
}

// The hooks T overrides; one it cannot name from here (private, protected,
// overloaded) counts as overridden.
template <class T>
constexpr std::uint8_t FrameHooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (requires { &T::FixedUpdate; }) {
        if (Overrides(&T::FixedUpdate)) hooks |= HookFixedUpdate;
    } else {
        hooks |= HookFixedUpdate;
    }
    if constexpr (requires { &T::Update; }) {
        if (Overrides(&T::Update)) hooks |= HookUpdate;
    } else {
        hooks |= HookUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if (Overrides(&T::LateUpdate)) hooks |= HookLateUpdate;
    } else {
        hooks |= HookLateUpdate;
    }
    return hooks;
}

}  // namespace detail

}  // namespace engine
