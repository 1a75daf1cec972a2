#include "game/items/MenuDinosaur.h"

#include "game/managers/CustomisationManager.h"

namespace game {

// At once after the scene's build, so that no frame draws it undressed.
void MenuDinosaur::Awake() {
    if (engine::GameObject* model = Model.Get()) model->SetActive(false);
}

void MenuDinosaur::Start() {
    if (CustomisationManager* manager = CustomisationManager::instance.Get())
        manager->DressMenuDinosaur(*this);
    else
        ShowDressed();
}

void MenuDinosaur::ShowDressed() {
    if (engine::GameObject* model = Model.Get()) model->SetActive(true);
}

bool MenuDinosaur::IsShown() const {
    const engine::GameObject* model = Model.Get();
    return model && model->activeInHierarchy();
}

}  // namespace game
