/*
 * Keeps a list of running impulses per source and sums them into an offset on request. Enabled
 * sources sit in a static list that TotalOffset walks; disabling leaves it and drops the impulses.
 */
#include "engine/animation/CameraShakeSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

std::vector<CameraShakeSource*>& Sources() {
    static std::vector<CameraShakeSource*> list;
    return list;
}

}  // namespace

CameraShakeSource::~CameraShakeSource() { std::erase(Sources(), this); }

void CameraShakeSource::OnEnable() {
    if (std::find(Sources().begin(), Sources().end(), this) == Sources().end()) Sources().push_back(this);
}

void CameraShakeSource::OnDisable() {
    std::erase(Sources(), this);
    impulses_.clear();
}

void CameraShakeSource::GenerateImpulse(Vector3 velocity) {
    if (!velocity.IsFinite()) {
        LogWarning("CameraShakeSource on " + name() + ": non-finite impulse ignored");
        return;
    }
    // Written as a negation so that a NaN duration is refused too; the division by duration in
    // CurrentOffset relies on this.
    if (!(duration > 0) || velocity == Vector3{}) return;
    impulses_.push_back({velocity, Time::GameTimeExact(), duration});
}

Vector3 CameraShakeSource::CurrentOffset() const {
    double now = Time::GameTimeExact();
    std::erase_if(impulses_, [now](const Impulse& i) { return now - i.start >= i.duration; });
    Vector3 sum;
    for (const Impulse& i : impulses_) {
        float t = static_cast<float>(now - i.start);
        // With duration 0.4 and frequency 12, at t = 0.25 fade is 0.375 and the cosine has made
        // three full turns, giving about 0.14 of the velocity.
        float fade = 1.0f - t / i.duration;
        sum += i.velocity * (fade * fade * std::cos(2.0f * Mathf::PI * frequency * t));
    }
    return sum;
}

bool CameraShakeSource::IsShaking() const {
    // Called for its side effect of erasing expired impulses.
    CurrentOffset();
    return !impulses_.empty();
}

Vector3 CameraShakeSource::TotalOffset() {
    Vector3 sum;
    for (const CameraShakeSource* s : Sources()) sum += s->CurrentOffset();
    return sum;
}

}  // namespace engine
