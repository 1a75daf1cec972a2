/*
 * Puts the summed offset of the shake sources on an object late in the frame and takes it off
 * early in the next. Enabled listeners share one static list, walked by two frame systems that the
 * first OnEnable hooks up: one calls Remove, the other Apply.
 */
#include "engine/animation/CameraShakeListener.h"

#include <algorithm>
#include <vector>

#include "engine/animation/CameraShakeSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

struct CameraShakeListenerSystem {
    static std::vector<CameraShakeListener*>& List() {
        static std::vector<CameraShakeListener*> list;
        return list;
    }
    static void Ensure() {
        static bool hooked = false;
        if (hooked) return;
        hooked = true;
        Runtime::AddSystem(FramePhase::EarlyUpdate, "camera shake off", [] {
            for (auto* l : List()) l->Remove();
        });
        Runtime::AddSystem(FramePhase::AfterLateUpdate, "camera shake on", [] {
            // Summed once per frame, so every listener gets the same offset before its own gain.
            Vector3 offset = CameraShakeSource::TotalOffset();
            for (auto* l : List())
                if (l->isActiveAndEnabled()) l->Apply(offset);
        });
    }
};

CameraShakeListener::~CameraShakeListener() { std::erase(CameraShakeListenerSystem::List(), this); }

void CameraShakeListener::OnEnable() {
    CameraShakeListenerSystem::Ensure();
    auto& list = CameraShakeListenerSystem::List();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void CameraShakeListener::OnDisable() {
    // Once off the list the early system no longer reaches this listener, so the offset has to
    // come off here.
    Remove();
    std::erase(CameraShakeListenerSystem::List(), this);
}

void CameraShakeListener::Apply(Vector3 offset) {
    // The previous offset goes first, so repeated calls replace the shake instead of adding to it.
    Remove();
    applied_ = offset * gain;
    // Moving by +0 can still round the position (it goes through the parent's inverse),
    // so it is only skipped where it was seen to change nothing.
    Transform& t = transform();
    const bool none = SameBits(applied_, Vector3{});
    if (none && stillStamp_ == t.worldStamp()) return;
    const Vector3 before = t.localPosition();
    t.Translate(applied_);
    // Any real offset, or a zero one that still changed the position, stores 0, so the shortcut
    // above is not taken on their account.
    stillStamp_ = none && SameBits(before, t.localPosition()) ? t.ReadWorldStamp() : 0;
}

void CameraShakeListener::Remove() {
    if (applied_ == Vector3{}) return;
    transform().Translate(-applied_);
    applied_ = {};
}

}  // namespace engine
