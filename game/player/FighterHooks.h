#pragma once
// The fighter's calls into units that others own: the computer's controller
// (PlayerAI), the options (camera sensitivity) and the
// customisation's item loading, whose steps tests can listen to.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/state/GlobalVariablesManager.h"

namespace game {

class PlayerAI;

namespace fighter_hooks {

// ---- PlayerAI (the computer opponent's controller) ---------------------------------------
// The root's PlayerAI; empty on a fighter that is not the computer.
engine::Ref<PlayerAI> FindPlayerAI(engine::GameObject& root);
void PlayerAI_Initialize(PlayerAI& ai);
void PlayerAI_StartFighting(PlayerAI& ai);
void PlayerAI_StopFighting(PlayerAI& ai);
void PlayerAI_JumpBackwards_End(PlayerAI& ai);

// ---- OptionsManager ------------------------------------------------------------------
// The options' camera sensitivity (1 while there is no options manager).
float Options_CameraSensitivityMultiplier();

// ---- CustomisationManager ------------------------------------------------------------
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

}  // namespace fighter_hooks
}  // namespace game
