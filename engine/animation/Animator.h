#pragma once
// Plays a controller's state machine on its object. Parameters are set by name
// or by StringToHash id. Each frame, at FramePhase::AfterUpdate and on game time:
//  1. the current state's clock advances by dt x speed x the state's speed;
//  2. every event whose time the clock passed in this frame (the state's start
//     included on its first frame, which for a state entered by a transition is
//     the next frame) calls gameObject().SendMessage(operation, int) in time
//     order; an event at the very end of a clip that does not loop fires once;
//     looping clips fire their events on every lap;
//  3. then at most one transition is taken: AnyState ones first, then those
//     leaving the current state, in file order. A trigger it tests is consumed.
// So a state's events up to the new time are never skipped by a transition
// taken in the same frame, and a trigger set in Update changes the state in
// that same frame. A state change made by Play from an event ends the frame's
// transitions. Nothing advances while the clock is stopped, the animator is
// disabled or its object is inactive; the state is kept across that.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    ~Animator() override;

    float speed = 1.0f;  // 0 freezes; negative counts as 0

    // Stable id of a parameter name (FNV-1a), the same on every run and device.
    static int StringToHash(std::string_view name);

    // Parameters take their defaults and the default state starts.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // AnimatorController::Load, then SetController; false (logged) when it failed.
    bool LoadController(std::string_view path);
    const AnimatorController* controller() const { return controller_.get(); }

    // Unknown names and mismatched types are logged once and ignored.
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    // A trigger reads as a bool: set until consumed or reset.
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    bool HasParameter(std::string_view name) const { return HasParameter(StringToHash(name)); }
    bool HasParameter(int id) const;

    // Jumps to a state at once; its events from that time on fire as it plays.
    void Play(std::string_view stateName, float normalizedTime = 0);
    // Empty without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view stateName) const;
    // Time in the state over its length; counts laps past 1.
    float NormalizedTime() const;
    float CurrentStateLength() const;
    // For the duration of the transition that entered the current state.
    bool IsInTransition() const { return transitionLeft_ > 0; }

    // One frame of the state machine (the animation system calls it).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    // Index of the parameter if it exists and fits the type (a trigger reads as a
    // bool); -1, logged once per id, otherwise.
    int Param(int id, AnimatorParameterType type, const char* what) const;
    template <class T>
    void Store(int index, T Value::*field, T value);
    void Enter(int state, float time, float transitionDuration);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, double prev, double now, bool first) const;
    bool TryTransitions(double prev, double now, bool first);
    void FireEvents(double prev, double now, bool first);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    int state_ = -1;
    double time_ = 0;        // seconds in the current state, unwrapped
    bool fromStart_ = true;  // next advance includes the state's entry time
    float transitionLeft_ = 0;
    long enterCount_ = 0;  // changes with every state entered
    // The transitions without exit time depend on the state and the parameters
    // only: when the last try, in this same state entry, took none, only those whose
    // parameters changed since can have come true.
    long triedEnter_ = -1;       // enterCount_ of that try
    std::uint64_t changed_ = 0;  // parameter bits written with a new value since
    // The last parameter found: a script sets the same one frame after frame.
    mutable int foundId_ = 0;
    mutable int foundIndex_ = -1;  // -1: nothing found yet with this controller
    mutable std::set<int> warned_;
    std::set<std::string> warnedOperations_;
};

}  // namespace engine
