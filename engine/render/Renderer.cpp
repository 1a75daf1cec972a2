/*
 * Hands out materials either as shared or as private copies cloned on first request. A weak
 * pointer per slot remembers the copy made there, so assigning another material to the slot makes
 * the next request clone again.
 */
#include "engine/render/Renderer.h"

namespace engine {

const MaterialPtr& Renderer::sharedMaterial() const {
    // Static, because the caller receives a reference that must outlive this call.
    static const MaterialPtr none;
    return sharedMaterials.empty() ? none : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials.front() = std::move(m);
}

bool Renderer::HasOwnCopy(size_t slot) const {
    // A null slot is ruled out first, since an expired weak pointer also locks to null and would
    // compare equal.
    if (slot >= sharedMaterials.size() || slot >= ownCopies_.size() || !sharedMaterials[slot]) return false;
    return ownCopies_[slot].lock() == sharedMaterials[slot];
}

const MaterialPtr& Renderer::OwnCopy(size_t slot) {
    if (sharedMaterials.size() <= slot) sharedMaterials.resize(slot + 1);
    if (ownCopies_.size() < sharedMaterials.size()) ownCopies_.resize(sharedMaterials.size());
    MaterialPtr& m = sharedMaterials[slot];
    if (!HasOwnCopy(slot)) {
        m = m ? m->Clone() : Material::Create("Default-Material");
        ownCopies_[slot] = m;
    }
    return m;
}

const MaterialPtr& Renderer::material() { return OwnCopy(0); }

std::vector<MaterialPtr> Renderer::materials() {
    for (size_t i = 0; i < sharedMaterials.size(); ++i) OwnCopy(i);
    return sharedMaterials;
}

}  // namespace engine
