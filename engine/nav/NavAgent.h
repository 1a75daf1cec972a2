#pragma once
// Walks its object along paths of the NavMesh. Agents move in the Physics phase of
// the frame (after FixedUpdate, before Update), in the order they were enabled, so
// Update code sees this frame's position and velocity. Steering follows the path's
// corners straight (no avoidance of other agents): the speed ramps with
// acceleration, the heading turns at once, and the object's yaw follows it at
// angularSpeed.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

struct NavAgentState;

class NavAgent : public Component {
public:
    NavAgent();
    ~NavAgent() override;

    float speed = 3.5f;             // metres per second
    float angularSpeed = 120.0f;    // degrees per second
    float acceleration = 8.0f;      // metres per second squared, speeding up and braking
    float stoppingDistance = 0.0f;  // arrival this far short of the end
    bool autoBraking = true;        // slows down to stop at the end instead of overshooting
    bool isStopped = false;         // halts at once, keeping the path; clearing it walks on
    bool updatePosition = true;     // moves the transform; off: only nextPosition() moves
    bool updateRotation = true;     // turns the transform's yaw towards the heading

    // Plans a path to the walkable point nearest to target. False (path unchanged)
    // without a mesh, when the agent or the target is too far from it, or when no
    // path can be found. A target cut off from the agent gives a Partial path to
    // the closest reachable point.
    bool SetDestination(Vector3 target);
    void ResetPath();
    // Puts the agent on the walkable point nearest to position and drops its path.
    bool Warp(Vector3 position);

    Vector3 destination() const;  // end of the current path (the clamped target)
    bool hasPath() const;
    NavPathStatus pathStatus() const;
    std::vector<Vector3> PathCorners() const;  // from the agent's position to the end
    Vector3 steeringTarget() const;            // the corner it is heading for
    float remainingDistance() const;           // along the path; 0 without one
    // At the end of the path (within stoppingDistance). A Partial path counts as
    // reached at its closest point: check pathStatus().
    bool reachedEndOfPath() const;
    // A destination was set and its path's end is reached.
    bool HasArrived() const;

    Vector3 velocity() const;         // actual movement of the last step
    Vector3 desiredVelocity() const;  // what the steering asked for
    Vector3 nextPosition() const;     // the agent's own position on the mesh
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;

    // One movement step of dt game seconds; called by the nav system each frame.
    void Step(float dt);

private:
    bool Place(Vector3 near);
    bool Plan(Vector3 target);
    void Follow(float dt);
    void Turn(Vector3 heading, float dt);

    std::unique_ptr<NavAgentState> state_;
};

}  // namespace engine
