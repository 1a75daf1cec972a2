#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Animators {
    std::vector<Animator*> enabled;  // in creation order: the order they are updated in
    // The frame's pass walks the list as it was when the pass began (an event may
    // enable, disable or destroy animators): the list itself until the first change,
    // a copy taken just before it from then on. One destroyed meanwhile is nulled in
    // the copy. Kept to spare an allocation.
    std::vector<Animator*> copy;
    const std::vector<Animator*>* walked = nullptr;  // during a pass

    // Call this before every edit of enabled. It copies at most once per pass, because walked then
    // points at the copy; outside a pass walked is null and nothing is copied.
    void BeforeChange() {
        if (walked != &enabled) return;
        copy = enabled;
        walked = &copy;
    }
};

Animators& Registry() {
    static Animators animators;
    return animators;
}

void UpdateAll() {
    float dt = Time::DeltaTime();
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0)) return;
    auto& r = Registry();
    r.walked = &r.enabled;
    // The list is reached through walked on each turn, since a handler may switch it to the copy.
    // The copy was taken before the change, so index i still means the same place in it. An
    // animator enabled during the pass is not in the copy and waits for the next frame; one
    // disabled is still there and fails the check below.
    for (size_t i = 0; i < r.walked->size(); ++i) {
        Animator* a = (*r.walked)[i];
        if (a && a->IsAlive() && a->started() && a->isActiveAndEnabled()) a->Advance(dt);
    }
    r.walked = nullptr;
    r.copy.clear();
}

// Called from OnEnable, so the system is hooked when the first animator is enabled, and just once.
void EnsureSystem() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Runtime::AddSystem(FramePhase::AfterUpdate, "animation", UpdateAll);
}

// CurrentStateName returns a reference, so the empty answer needs a string that outlives the call.
const std::string& NoName() {
    static const std::string empty;
    return empty;
}

}  // namespace

Animator::~Animator() {
    auto& r = Registry();
    if (std::find(r.enabled.begin(), r.enabled.end(), this) != r.enabled.end()) {
        r.BeforeChange();
        std::erase(r.enabled, this);
    }
    // Done even when the animator was no longer in enabled: OnDisable may have removed it earlier
    // in this pass, while the copy still holds the pointer.
    std::replace(r.copy.begin(), r.copy.end(), this, static_cast<Animator*>(nullptr));
}

int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    // Bytes are taken as unsigned, so a non-ASCII name hashes alike whether char is signed or not.
    // For example "a" gives 3826002220, which is -468965076 as an int.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::OnEnable() {
    EnsureSystem();
    auto& r = Registry();
    auto& list = r.enabled;
    if (std::find(list.begin(), list.end(), this) != list.end()) return;
    r.BeforeChange();
    // Sorted by instance id, so an animator that is disabled and enabled again returns to its old
    // place in the update order.
    auto at = std::upper_bound(list.begin(), list.end(), this,
                               [](const Animator* a, const Animator* b) { return a->InstanceId() < b->InstanceId(); });
    list.insert(at, this);
}

void Animator::OnDisable() {
    auto& r = Registry();
    if (std::find(r.enabled.begin(), r.enabled.end(), this) == r.enabled.end()) return;
    r.BeforeChange();
    std::erase(r.enabled, this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    warned_.clear();
    warnedOperations_.clear();
    state_ = -1;
    // Counted even when the new controller is null: Advance compares this number after the events
    // and so notices a handler that swapped the controller.
    ++enterCount_;
    changed_ = 0;
    // The remembered index belongs to the old controller's parameter list and could point at
    // another parameter in the new one.
    foundIndex_ = -1;
    if (!controller_) return;
    for (const auto& p : controller_->parameters()) values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    Enter(controller_->defaultState(), 0, 0);
}

bool Animator::LoadController(std::string_view path) {
    auto c = AnimatorController::Load(path);
    // On failure the controller already in use stays, with its state and values.
    if (!c) return false;
    SetController(std::move(c));
    return true;
}

// A lookup that repeats the last found id skips the search. An unknown id is not remembered, so it
// is searched again on each call, but its warning comes once.
int Animator::Param(int id, AnimatorParameterType type, const char* what) const {
    int index = foundIndex_;
    if (index < 0 || foundId_ != id) {
        index = controller_ ? controller_->FindParameter(id) : -1;
        if (index >= 0) {
            foundId_ = id;
            foundIndex_ = index;
        }
    }
    if (index < 0) {
        if (warned_.insert(id).second)
            LogWarning("Animator on " + name() + ": " + what + " of unknown parameter " + std::to_string(id));
        return -1;
    }
    const AnimatorParameter& p = controller_->parameters()[static_cast<size_t>(index)];
    // This lets SetBool and GetBool work on a trigger, while SetTrigger on a plain bool is
    // refused.
    bool fits = p.type == type || (type == AnimatorParameterType::Bool && p.type == AnimatorParameterType::Trigger);
    if (!fits) {
        if (warned_.insert(id).second)
            LogWarning("Animator on " + name() + ": " + what + " does not fit parameter \"" + p.name + "\"");
        return -1;
    }
    return index;
}

template <class T>
void Animator::Store(int index, T Value::*field, T value) {
    if (index < 0) return;
    T& slot = values_[static_cast<size_t>(index)].*field;
    // A write of the same value sets no bit, so a script that repeats SetBool every frame does not
    // cause its conditions to be tested again.
    if (slot != value) changed_ |= AnimatorController::ParameterBit(index);
    slot = value;  // also when equal: -0 and 0 compare equal but read back apart
}

void Animator::SetTrigger(int id) { Store(Param(id, AnimatorParameterType::Trigger, "SetTrigger"), &Value::b, true); }

void Animator::ResetTrigger(int id) {
    Store(Param(id, AnimatorParameterType::Trigger, "ResetTrigger"), &Value::b, false);
}

void Animator::SetBool(int id, bool value) {
    Store(Param(id, AnimatorParameterType::Bool, "SetBool"), &Value::b, value);
}

void Animator::SetFloat(int id, float value) {
    // A NaN differs even from itself, so storing one would mark the parameter as changed on every
    // write.
    if (!std::isfinite(value)) {
        LogWarning("Animator on " + name() + ": non-finite SetFloat ignored");
        return;
    }
    Store(Param(id, AnimatorParameterType::Float, "SetFloat"), &Value::f, value);
}

void Animator::SetInteger(int id, int value) {
    Store(Param(id, AnimatorParameterType::Int, "SetInteger"), &Value::i, value);
}

bool Animator::GetBool(int id) const {
    int index = Param(id, AnimatorParameterType::Bool, "GetBool");
    return index >= 0 && values_[static_cast<size_t>(index)].b;
}

float Animator::GetFloat(int id) const {
    int index = Param(id, AnimatorParameterType::Float, "GetFloat");
    return index >= 0 ? values_[static_cast<size_t>(index)].f : 0.0f;
}

int Animator::GetInteger(int id) const {
    int index = Param(id, AnimatorParameterType::Int, "GetInteger");
    return index >= 0 ? values_[static_cast<size_t>(index)].i : 0;
}

bool Animator::HasParameter(int id) const { return controller_ && controller_->FindParameter(id) >= 0; }

void Animator::Play(std::string_view stateName, float normalizedTime) {
    int s = controller_ ? controller_->FindState(stateName) : -1;
    if (s < 0) {
        LogWarning("Animator on " + name() + ": Play of unknown state \"" + std::string(stateName) + "\"");
        return;
    }
    // Negative and non-finite times start at 0; values past 1 are kept as laps. In a state 2 s
    // long, 1.5 becomes 3 s.
    float t = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    Enter(s, t * controller_->states()[static_cast<size_t>(s)].length, 0);
}

const std::string& Animator::CurrentStateName() const {
    return state_ < 0 ? NoName() : controller_->states()[static_cast<size_t>(state_)].name;
}

bool Animator::IsInState(std::string_view stateName) const { return state_ >= 0 && CurrentStateName() == stateName; }

float Animator::CurrentStateLength() const {
    return state_ < 0 ? 0.0f : controller_->states()[static_cast<size_t>(state_)].length;
}

float Animator::NormalizedTime() const { return state_ < 0 ? 0.0f : static_cast<float>(time_ / CurrentStateLength()); }

// Entering the state that is already current counts as a new entry too, which a comparison of
// state indices would miss.
void Animator::Enter(int state, float time, float transitionDuration) {
    state_ = state;
    time_ = time;
    fromStart_ = true;
    transitionLeft_ = transitionDuration;
    ++enterCount_;
}

void Animator::Advance(float dt) {
    if (state_ < 0 || !(dt > 0)) return;
    const AnimatorState& st = controller_->states()[static_cast<size_t>(state_)];
    double prev = time_;
    double now = prev + static_cast<double>(dt) * std::max(0.0f, speed) * st.speed;
    time_ = now;
    transitionLeft_ = std::max(0.0f, transitionLeft_ - dt);
    long entered = enterCount_;
    bool first = fromStart_;
    // Cleared before the events run: a handler that calls Play sets it again for the new state,
    // and clearing it afterwards would lose that state's events at its entry time.
    fromStart_ = false;
    FireEvents(prev, now, first);
    if (enterCount_ != entered || !controller_) return;  // an event played another state
    TryTransitions(prev, now, first);
}

void Animator::FireEvents(double prev, double now, bool first) {
    const AnimatorState& st = controller_->states()[static_cast<size_t>(state_)];
    if (st.events.empty()) return;
    double len = st.length;
    // The frame covers the times after prev up to and including now, so an event on the border
    // between two frames fires in one of them. The first advance includes prev as well; otherwise
    // an event at time 0 would be missed.
    auto passed = [&](double t) { return (t > prev || (first && t >= prev)) && t <= now; };
    // From the first due event on, the events belong to the controller, which the
    // handlers cannot free while we hold it; a handler may destroy this animator.
    std::shared_ptr<const AnimatorController> keep;
    Ref<Animator> self;
    auto fire = [&](const AnimationEvent& e) {
        if (!keep) {
            keep = controller_;
            self = Ref<Animator>(this);
        } else if (!self) {
            return false;
        }
        if (gameObject().SendMessage(e.operation, e.intArgument) == 0 && warnedOperations_.insert(e.operation).second)
            LogWarning("Animator on " + name() + ": event \"" + e.operation + "\" of state \"" + st.name +
                       "\" has no receiver");
        return true;
    };
    // In time order: the events are sorted, the laps come in turn.
    if (!st.loop) {
        // A handler that plays another state does not end this loop: st, prev and now still
        // describe the old state, and its remaining due events fire too.
        for (const auto& e : st.events)
            if (passed(e.time) && !fire(e)) return;
        return;
    }
    // Every lap the clock covered this frame.
    long firstLap = static_cast<long>(std::floor(prev / len));
    long lastLap = static_cast<long>(std::floor(now / len));
    for (long lap = firstLap; lap <= lastLap; ++lap)
        for (const auto& e : st.events)
            if (passed(lap * len + e.time) && !fire(e)) return;
}

// All conditions must hold; an empty list holds, which leaves the decision to the exit time.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v.b; break;
            case ConditionMode::IfNot: ok = !v.b; break;
            case ConditionMode::Greater:
                ok = controller_->parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int
                         ? v.i > c.threshold
                         : v.f > c.threshold;
                break;
            case ConditionMode::Less:
                ok = controller_->parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int
                         ? v.i < c.threshold
                         : v.f < c.threshold;
                break;
            // Read as an int because the reader accepts equality tests on int parameters alone.
            // The threshold is rounded, so 2.5 compares as 3.
            case ConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case ConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double prev, double now, bool first) const {
    if (!t.hasExitTime) return true;
    const AnimatorState& st = controller_->states()[static_cast<size_t>(state_)];
    double n0 = prev / st.length, n1 = now / st.length;
    // Without a loop, or with an exit time of 1 or more, the exit stays open once reached, so a
    // condition may come true later. An exit time of 2 in a loop means after two laps.
    if (!st.loop || t.exitTime >= 1) return n1 >= t.exitTime;
    // A looping state offers its exit once per lap, when the clock passes it.
    double crossed = std::floor(n1 - t.exitTime) - std::floor(n0 - t.exitTime);
    return crossed > 0 || (first && n0 == t.exitTime);
}

bool Animator::TryTransitions(double prev, double now, bool first) {
    const bool settled = triedEnter_ == enterCount_;
    const std::uint64_t changed = changed_;
    const auto& transitions = controller_->transitions();
    const auto& candidates =
        settled && changed == 0 ? controller_->TimedCandidatesFrom(state_) : controller_->CandidatesFrom(state_);
    for (const AnimatorController::Candidate& candidate : candidates) {
        if (settled && !candidate.timed && !(candidate.reads & changed)) continue;  // still false
        const AnimatorTransition& t = transitions[static_cast<size_t>(candidate.transition)];
        if (!ExitTimeReached(t, prev, now, first) || !ConditionsHold(t)) continue;
        for (const AnimatorCondition& c : t.conditions)
            if (controller_->parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
                values_[static_cast<size_t>(c.parameter)].b = false;
        Enter(t.to, 0, t.duration);
        return true;
    }
    triedEnter_ = enterCount_;
    changed_ = 0;
    return false;
}

}  // namespace engine
