#pragma once
// Base of actions that walk the owner with its path-following agent (the
// NavAgent of engine/nav, or anything with its interface): applies the speed
// settings when the task starts, tells arrival, and stops the agent when the task
// ends. Header only, so the tree runtime does not depend on the path-finding:
//   class SeekV2 : public bt::MovementAction<engine::NavAgent> { ... };
#include <concepts>

#include "engine/bt/Shared.h"
#include "engine/bt/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::bt {

template <class A>
concept MovementAgent = std::derived_from<A, Component> && requires(A& a, const A& c, Vector3 p) {
    { a.SetDestination(p) } -> std::convertible_to<bool>;
    { c.HasArrived() } -> std::convertible_to<bool>;
    { c.hasPath() } -> std::convertible_to<bool>;
    { c.remainingDistance() } -> std::convertible_to<float>;
    { c.velocity() } -> std::convertible_to<Vector3>;
    a.speed = 1.0f;
    a.angularSpeed = 1.0f;
    a.isStopped = true;
    a.updateRotation = true;
};

template <MovementAgent Agent>
class MovementAction : public Action {
public:
    Shared<float> speed = 10.0f;  // given to the agent when the task starts
    Shared<float> angularSpeed = 120.0f;
    Shared<float> arriveDistance = 0.2f;  // arrived when the path left is this short
    Shared<bool> stopOnTaskEnd = true;
    Shared<bool> updateRotation = true;

    void Fields(TaskFields& f) override {
        f.Field("speed", speed);
        f.Field("angularSpeed", angularSpeed);
        f.Field("arriveDistance", arriveDistance);
        f.Field("stopOnTaskEnd", stopOnTaskEnd);
        f.Field("updateRotation", updateRotation);
    }
    void OnReset() override {
        speed = 10.0f;
        angularSpeed = 120.0f;
        arriveDistance = 0.2f;
        stopOnTaskEnd = true;
        updateRotation = true;
    }
    void OnAwake() override {
        agent_ = Ref<Agent>(gameObject().template GetComponent<Agent>());
        if (!agent_) LogError("'" + gameObject().name() + "': " + typeName() + " needs a path-following agent");
    }
    void OnStart() override {
        if (Agent* a = agent_.Get()) {
            a->speed = speed.Value();
            a->angularSpeed = angularSpeed.Value();
            a->updateRotation = updateRotation.Value();
            a->isStopped = false;
        }
    }
    void OnEnd() override {
        if (stopOnTaskEnd.Value()) Stop();
    }
    void OnBehaviorRestart() override { Stop(); }

protected:
    Agent* agent() const { return agent_.Get(); }
    // Also lifts a stop the task itself made.
    bool SetDestination(Vector3 target) {
        Agent* a = agent_.Get();
        if (!a) return false;
        a->isStopped = false;
        return a->SetDestination(target);
    }
    bool HasArrived() const {
        const Agent* a = agent_.Get();
        return a && a->hasPath() && (a->HasArrived() || a->remainingDistance() <= arriveDistance.Value());
    }
    Vector3 Velocity() const { return agent_ ? agent_->velocity() : Vector3::Zero(); }
    void Stop() {
        if (Agent* a = agent_.Get()) a->isStopped = true;
    }

private:
    Ref<Agent> agent_;
};

}  // namespace engine::bt
