/*
 * Keeps a list of cameras in the order they awoke and answers lookups from it. Both lookups go
 * through Usable(), which first drops the handles of destroyed cameras and then picks the active,
 * enabled ones.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Every awoken camera, creation order; dead handles are dropped as they are met.
std::vector<Ref<Camera>>& Registry() {
    // The initialiser runs once, so the reset hook is added once; the hook empties the list and
    // leaves it in use.
    static std::vector<Ref<Camera>> list = [] {
        Runtime::AddResetHook([] { Registry().clear(); });
        return std::vector<Ref<Camera>>{};
    }();
    return list;
}

std::vector<Camera*> Usable() {
    auto& list = Registry();
    std::erase_if(list, [](const Ref<Camera>& r) { return !r; });
    std::vector<Camera*> out;
    for (auto& r : list)
        if (r->isActiveAndEnabled()) out.push_back(r.Get());
    return out;
}

}  // namespace

void Camera::Awake() { Registry().push_back(Ref<Camera>(this)); }

Camera* Camera::Main() {
    auto cams = Usable();
    for (Camera* c : cams)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

std::vector<Camera*> Camera::AllCameras() {
    auto cams = Usable();
    // A stable sort, so cameras of equal depth stay in creation order.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cams;
}

}  // namespace engine
