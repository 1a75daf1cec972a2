#pragma once
// The fighter's calls into units above it, each through the interface that unit
// implements: the options' camera sensitivity (ICameraSensitivity) and the
// customisation's item loading (IItemDressing), whose steps tests can listen to.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/state/GlobalVariablesManager.h"

namespace game::fighter_hooks {

// ---- the options ---------------------------------------------------------------------
// The options' camera sensitivity (1 while there is no options manager).
float Options_CameraSensitivityMultiplier();

// ---- the customisation ---------------------------------------------------------------
// One step of the dressing routine, as CustomisationManager is asked for it.
struct ItemStep {
    bool isRemoval = false;  // RemoveCurrentItemPlayers instead of LoadItemPlayers
    Item_Type type = Item_Type::Item_Color;
    bool isOtherPlayer = false;
    Item_Color color = Item_Color::None;
    Item_Hat hat = Item_Hat::None;
    Item_Necklace necklace = Item_Necklace::None;
    engine::Ref<engine::GameObject> attachTo;  // the hat's or the necklace's attach point
};
// CustomisationManager::instance->LoadItemPlayers(...) or RemoveCurrentItemPlayers(...);
// without a customisation manager (tests of the fighter alone) the step ends at once.
engine::Routine RunItemStep(ItemStep step);
// The numbers of colour and necklace values of the item catalogue.
int ColorCount();
int NecklaceCount();

// Every item step is also reported here (tests, developer logging).
using ItemStepListener = std::function<void(const ItemStep&)>;
void SetItemStepListener(ItemStepListener listener);

}  // namespace game::fighter_hooks
