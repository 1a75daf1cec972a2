#pragma once
// Something drawn: a primitive shape with materials. Nothing draws it yet; the
// renderer will read this model.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

enum class PrimitiveKind { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class Renderer : public Component {
public:
    PrimitiveKind primitive = PrimitiveKind::Cube;
    // One material per sub-mesh; slot 0 is the main one.
    std::vector<MaterialPtr> sharedMaterials;

    // Slot 0 as assigned (null when none). Changing it changes every renderer
    // that shares it.
    const MaterialPtr& sharedMaterial() const;
    // Assigns slot 0 as is: the renderer now shares that material.
    void SetSharedMaterial(MaterialPtr m);

    // This renderer's own copy of slot 0, cloned from the shared material on first
    // use (a fresh "Default-Material" when there is none). Never null.
    const MaterialPtr& material();
    // Own copies of every slot, cloned where not done yet.
    std::vector<MaterialPtr> materials();
    // Whether slot i holds a copy made by material()/materials().
    bool HasOwnCopy(size_t slot = 0) const;

private:
    const MaterialPtr& OwnCopy(size_t slot);
    std::vector<std::weak_ptr<Material>> ownCopies_;
};

// No separate mesh kinds yet: every drawn thing is a Renderer.
using MeshRenderer = Renderer;
using SkinnedMeshRenderer = Renderer;

}  // namespace engine
