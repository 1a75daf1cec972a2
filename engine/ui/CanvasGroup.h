#pragma once
// Opacity and interaction switches for an element and everything below it.
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    // In [0, 1]; multiplies the opacity of everything below.
    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    // False: no button, slider or input field below can be used.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // False: touches pass through everything below.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    // True: groups above this one have no say over what is below it.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    // What the enabled groups on the object and its parents allow, nearest first,
    // stopping after a group that ignores its parents.
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
    static float EffectiveAlpha(const GameObject& object);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
