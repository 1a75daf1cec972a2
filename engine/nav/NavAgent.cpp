#include "engine/nav/NavAgent.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshInternal.h"

namespace engine {

namespace {

constexpr int MaxPathPolys = 512;
constexpr int MaxCorners = 64;
constexpr float ArriveTolerance = 0.01f;
// An outside move longer than this is a teleport: the agent is placed afresh
// instead of sliding along the surface.
constexpr float SlideLimit = 1.0f;

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// The enabled agents in the order they were enabled. The nav system steps the list as it
// was when the step began: an agent may enable or disable others while stepping, and
// the first such change keeps a copy of the list for the rest of the step.
class AgentList {
public:
    void Add(NavAgent* agent) {
        if (std::find(agents_.begin(), agents_.end(), agent) != agents_.end()) return;
        KeepForStep();
        agents_.emplace_back(agent);
    }
    void Remove(NavAgent* agent) {
        KeepForStep();
        std::erase(agents_, agent);
    }
    void Clear() { agents_.clear(); }

    void StepAll(float dt) {
        stepping_ = true;
        for (size_t i = 0;; ++i) {
            const std::vector<Ref<NavAgent>>& list = kept_ ? snapshot_ : agents_;
            if (i >= list.size()) break;
            if (NavAgent* a = list[i].Get(); a && a->isActiveAndEnabled()) a->Step(dt);
        }
        stepping_ = false;
        kept_ = false;
        snapshot_.clear();
        std::erase_if(agents_, [](const Ref<NavAgent>& r) { return !r; });
    }

private:
    void KeepForStep() {
        if (!stepping_ || kept_) return;
        snapshot_ = agents_;
        kept_ = true;
    }

    std::vector<Ref<NavAgent>> agents_;
    std::vector<Ref<NavAgent>> snapshot_;
    bool stepping_ = false;
    bool kept_ = false;
};

AgentList& Agents() {
    static AgentList agents;
    return agents;
}

void EnsureSystem() {
    static bool added = false;
    if (added) return;
    added = true;
    Runtime::AddSystem(FramePhase::Physics, "NavAgents", [] { Agents().StepAll(Time::DeltaTime()); });
    Runtime::AddResetHook([] { Agents().Clear(); });
}

}  // namespace

// findNearestPoly is a pure function of the mesh, the point and the extents (the filter
// is fixed): a destination that stays put, as a fighter standing still, is looked up once.
class NearestPolyMemo {
public:
    // The nearest polygon to center within ext, as findNearestPoly gives it.
    dtStatus Find(dtNavMeshQuery& q, const float* center, const float* ext, dtPolyRef* ref, float* nearest) {
        const int version = NavMesh::Version();
        if (!(version == version_ && Same(center, center_) && Same(ext, ext_))) {
            version_ = version;
            std::copy_n(center, 3, center_);
            std::copy_n(ext, 3, ext_);
            ref_ = 0;
            status_ = q.findNearestPoly(center, ext, &detail::NavFilter(), &ref_, nearest_);
        }
        *ref = ref_;
        std::copy_n(nearest_, 3, nearest);
        return status_;
    }

private:
    // Bit for bit: -0 and 0 are different inputs to the query.
    static bool Same(const float* a, const float* b) { return std::memcmp(a, b, 3 * sizeof(float)) == 0; }

    int version_ = -1;
    float center_[3] = {};
    float ext_[3] = {};
    dtStatus status_ = 0;
    dtPolyRef ref_ = 0;
    float nearest_[3] = {};
};

// The corners of a corridor. findCorners reads only the corridor's position, target and
// polygons and the mesh, so the corners are kept until one of them changes: the agent's
// step and the tasks that ask for arrival and distance in the same frame share them, and
// so does a re-plan that gives the same path.
class CornerMemo {
public:
    int n = 0;
    float verts[MaxCorners * 3];
    unsigned char flags[MaxCorners];

    void Update(dtPathCorridor& corridor, dtNavMeshQuery* q) {
        const int version = NavMesh::Version();
        const int count = corridor.getPathCount();
        const dtPolyRef* path = corridor.getPath();
        if (version == version_ && Same(corridor.getPos(), pos_) && Same(corridor.getTarget(), target_) &&
            std::equal(path, path + count, path_.begin(), path_.end()))
            return;
        version_ = version;
        std::copy_n(corridor.getPos(), 3, pos_);
        std::copy_n(corridor.getTarget(), 3, target_);
        path_.assign(path, path + count);
        dtPolyRef polys[MaxCorners];
        n = corridor.findCorners(verts, flags, polys, MaxCorners, q, &detail::NavFilter());
    }

private:
    static bool Same(const float* a, const float* b) { return std::memcmp(a, b, 3 * sizeof(float)) == 0; }

    int version_ = -1;
    float pos_[3] = {};
    float target_[3] = {};
    std::vector<dtPolyRef> path_;
};

struct NavAgentState {
    dtPathCorridor corridor;
    int meshVersion = -1;
    bool onMesh = false;
    bool hasPath = false;
    bool warnedNoMesh = false;
    NavPathStatus status = NavPathStatus::Invalid;
    float currentSpeed = 0;
    Vector3 destination, velocity, desiredVelocity;
    Vector3 position;  // on the mesh, at the height of the ground
    Vector3 written;   // last position given to the transform
    NearestPolyMemo destinationPoly;
    CornerMemo corners;

    NavAgentState() { corridor.init(MaxPathPolys); }

    // Placed on the mesh that is built now.
    bool Current() const { return onMesh && meshVersion == NavMesh::Version() && detail::NavQuery(); }

    // The path's corners ahead (MaxCorners at most); none without a path on the current mesh.
    const CornerMemo* Corners() {
        if (!Current() || !hasPath) return nullptr;
        corners.Update(corridor, detail::NavQuery());
        return &corners;
    }
    // The first max corners, found afresh (a shorter search prunes differently).
    int Corners(float* verts, unsigned char* flags, int max) {
        if (!Current() || !hasPath) return 0;
        dtPolyRef polys[MaxCorners];
        return corridor.findCorners(verts, flags, polys, std::min(max, MaxCorners), detail::NavQuery(),
                                    &detail::NavFilter());
    }

    // Distance along the path, and whether its end is among the corners seen.
    float Remaining(bool* endInView) {
        const CornerMemo* c = Corners();
        return c ? Remaining(c->verts, c->flags, c->n, endInView) : Remaining(nullptr, nullptr, 0, endInView);
    }
    // The same along corners just found.
    float Remaining(const float* verts, const unsigned char* flags, int n, bool* endInView) const {
        float len = 0;
        Vector3 from = V(corridor.getPos());
        for (int i = 0; i < n; ++i) {
            len += Vector3::Distance(from, V(verts + i * 3));
            from = V(verts + i * 3);
        }
        if (endInView) *endInView = n == 0 || (flags[n - 1] & DT_STRAIGHTPATH_END);
        return len;
    }

    void Halt() {
        currentSpeed = 0;
        velocity = desiredVelocity = Vector3::Zero();
    }
};

NavAgent::NavAgent() : state_(std::make_unique<NavAgentState>()) {}
NavAgent::~NavAgent() = default;

void NavAgent::OnEnable() {
    EnsureSystem();
    Agents().Add(this);
}

void NavAgent::OnDisable() {
    Agents().Remove(this);
    ResetPath();
}

bool NavAgent::Place(Vector3 near) {
    auto& s = *state_;
    s.onMesh = false;
    s.hasPath = false;
    dtNavMeshQuery* q = detail::NavQuery();
    if (!q || !near.IsFinite()) return false;
    const Vector3 e = NavMesh::Settings().queryExtents;
    const float center[3] = {near.x, near.y, near.z};
    const float ext[3] = {e.x, e.y, e.z};
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(q->findNearestPoly(center, ext, &detail::NavFilter(), &ref, pt)) || !ref) return false;
    s.corridor.reset(ref, pt);
    s.position = detail::OnSurface(V(pt));
    s.onMesh = true;
    s.meshVersion = NavMesh::Version();
    if (updatePosition) {
        transform().SetPosition(s.position);
        s.written = s.position;
    }
    return true;
}

bool NavAgent::Plan(Vector3 target) {
    auto& s = *state_;
    dtNavMeshQuery* q = detail::NavQuery();
    if (!q || !s.Current()) return false;
    const Vector3 e = NavMesh::Settings().queryExtents;
    const float center[3] = {target.x, target.y, target.z};
    const float ext[3] = {e.x, e.y, e.z};
    dtPolyRef endRef = 0;
    float end[3];
    if (dtStatusFailed(s.destinationPoly.Find(*q, center, ext, &endRef, end)) || !endRef) return false;
    dtPolyRef polys[MaxPathPolys];
    int count = 0;
    const dtStatus st = q->findPath(s.corridor.getFirstPoly(), endRef, s.corridor.getPos(), end, &detail::NavFilter(),
                                    polys, &count, MaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return false;
    const bool partial = (st & DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
    if (partial) q->closestPointOnPoly(polys[count - 1], end, end, nullptr);
    s.corridor.setCorridor(end, polys, count);
    s.hasPath = true;
    s.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    s.destination = detail::OnSurface(V(end));
    return true;
}

bool NavAgent::SetDestination(Vector3 target) {
    auto& s = *state_;
    if (!target.IsFinite()) {
        LogError("NavAgent '" + gameObject().name() + "': destination is not a finite point");
        return false;
    }
    if (!NavMesh::IsBuilt()) {
        if (!s.warnedNoMesh) LogWarning("NavAgent '" + gameObject().name() + "': no nav mesh is built (NavMesh::Scan)");
        s.warnedNoMesh = true;
        return false;
    }
    const Vector3 here = updatePosition ? transform().position() : s.position;
    if (!s.Current() || (updatePosition && (here - s.written).Magnitude() > SlideLimit)) {
        if (!Place(here)) return false;
    }
    return Plan(target);
}

void NavAgent::ResetPath() {
    state_->hasPath = false;
    state_->status = NavPathStatus::Invalid;
    state_->Halt();
}

bool NavAgent::Warp(Vector3 position) {
    if (!Place(position)) return false;
    state_->status = NavPathStatus::Invalid;
    state_->Halt();
    return true;
}

Vector3 NavAgent::destination() const { return state_->destination; }
bool NavAgent::hasPath() const { return state_->hasPath && state_->Current(); }
NavPathStatus NavAgent::pathStatus() const { return hasPath() ? state_->status : NavPathStatus::Invalid; }
Vector3 NavAgent::velocity() const { return state_->velocity; }
Vector3 NavAgent::desiredVelocity() const { return state_->desiredVelocity; }
Vector3 NavAgent::nextPosition() const { return state_->position; }
bool NavAgent::isOnNavMesh() const { return state_->Current(); }

std::vector<Vector3> NavAgent::PathCorners() const {
    std::vector<Vector3> out;
    if (!hasPath()) return out;
    const CornerMemo* c = state_->Corners();
    out.push_back(state_->position);
    for (int i = 0; c && i < c->n; ++i) out.push_back(detail::OnSurface(V(c->verts + i * 3)));
    return out;
}

Vector3 NavAgent::steeringTarget() const {
    float verts[3];
    unsigned char flags[1];
    return state_->Corners(verts, flags, 1) ? detail::OnSurface(V(verts)) : state_->position;
}

float NavAgent::remainingDistance() const { return hasPath() ? state_->Remaining(nullptr) : 0.0f; }

bool NavAgent::reachedEndOfPath() const {
    if (!hasPath()) return false;
    bool endInView = false;
    const float left = state_->Remaining(&endInView);
    return endInView && left <= stoppingDistance + ArriveTolerance;
}

bool NavAgent::HasArrived() const { return reachedEndOfPath(); }

void NavAgent::Step(float dt) {
    auto& s = *state_;
    if (!NavMesh::IsBuilt()) {
        s.onMesh = false;
        s.Halt();
        return;
    }
    const Vector3 here = updatePosition ? transform().position() : s.position;
    if (!s.Current()) {
        // New mesh (or none before): stand on it and plan again towards the old end.
        const bool replan = s.hasPath;
        const Vector3 dest = s.destination;
        if (!Place(here)) {
            s.Halt();
            return;
        }
        if (replan && !Plan(dest)) s.Halt();
    } else if (updatePosition && (here - s.written).SqrMagnitude() > 1e-8f) {
        // Moved by someone else (a push, a placement): follow it.
        if ((here - s.written).Magnitude() > SlideLimit) {
            const bool replan = s.hasPath;
            const Vector3 dest = s.destination;
            if (!Place(here)) return;
            if (replan) Plan(dest);
        } else {
            const float p[3] = {here.x, here.y, here.z};
            s.corridor.movePosition(p, detail::NavQuery(), &detail::NavFilter());
            s.position = detail::OnSurface(V(s.corridor.getPos()));
            s.written = here;
        }
    }
    if (dt > 0) Follow(dt);
}

void NavAgent::Follow(float dt) {
    auto& s = *state_;
    if (!s.hasPath || isStopped) {
        s.Halt();
        return;
    }
    const CornerMemo* c = s.Corners();
    if (!c) {
        s.Halt();
        return;
    }
    const int n = c->n;
    const float* verts = c->verts;
    bool endInView = false;
    const float remaining = s.Remaining(verts, c->flags, n, &endInView);
    const float toStop = remaining - stoppingDistance;
    if (n == 0 || (endInView && toStop <= ArriveTolerance)) {
        s.Halt();
        return;
    }
    const Vector3 heading = Flat(V(verts) - V(s.corridor.getPos())).Normalized();
    float want = std::max(0.0f, speed);
    if (autoBraking && endInView) want = std::min(want, std::sqrt(2.0f * std::max(acceleration, 0.0f) * toStop));
    s.desiredVelocity = heading * want;
    s.currentSpeed = acceleration > 0 ? Mathf::MoveTowards(s.currentSpeed, want, acceleration * dt) : want;
    float left = s.currentSpeed * dt;
    if (endInView) left = std::min(left, toStop);  // never past the end

    // Walk the step along the corners so that a corner does not throw it off the path.
    Vector3 to = V(s.corridor.getPos());
    for (int i = 0; i < n && left > 0; ++i) {
        const Vector3 corner = V(verts + i * 3);
        const float d = Vector3::Distance(to, corner);
        if (d >= left) {
            to = to + (corner - to) * (left / d);
            break;
        }
        to = corner;
        left -= d;
    }
    const Vector3 from = s.position;
    const float p[3] = {to.x, to.y, to.z};
    s.corridor.movePosition(p, detail::NavQuery(), &detail::NavFilter());
    s.position = detail::OnSurface(V(s.corridor.getPos()));
    s.velocity = (s.position - from) / dt;
    if (updatePosition) {
        transform().SetPosition(s.position);
        s.written = s.position;
    }
    Turn(Flat(s.velocity).SqrMagnitude() > 1e-8f ? Flat(s.velocity) : heading, dt);
}

void NavAgent::Turn(Vector3 heading, float dt) {
    if (!updateRotation || heading.SqrMagnitude() < 1e-8f) return;
    const Quaternion goal = Quaternion::LookRotation(heading.Normalized());
    transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), goal, std::max(angularSpeed, 0.0f) * dt));
}

}  // namespace engine
