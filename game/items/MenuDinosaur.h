#pragma once
// The dinosaur of the main menu, which the customisation dresses and previews on.
//
// The customisation manager starts long before it on the way from the start screen,
// and the menu scene is built anew after every fight, so the dinosaur asks for its
// dressing when it appears. Until that dressing has ended its model stays out of
// sight: it is never seen without the equipped items.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class MenuDinosaur : public engine::Component {
public:
    // Template data.
    engine::Ref<engine::GameObject> Model;  // what is drawn; hidden until dressed
    engine::Ref<engine::GameObject> Attach_Item_Hat;
    engine::Ref<engine::GameObject> Attach_Item_Necklace;

    // Hides the model.
    void Awake() override;
    // Hands itself to the customisation manager to be dressed; without one it shows at once.
    void Start() override;
    // Its dressing has ended: the model shows from this frame on.
    void ShowDressed();
    bool IsShown() const;
};

}  // namespace game
