#include "game/player/FighterHooks.h"

#include "engine/core/Runtime.h"
#include "game/ai/PlayerAI.h"
#include "game/items/CustomisationManager.h"
#include "game/shell/OptionsManager.h"

namespace game::fighter_hooks {

namespace {

ItemStepListener& Listener() {
    static ItemStepListener listener;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Runtime::AddResetHook([] { Listener() = nullptr; });
    }
    return listener;
}

}  // namespace

engine::Ref<PlayerAI> FindPlayerAI(engine::GameObject& root) {
    return engine::Ref<PlayerAI>(root.GetComponent<PlayerAI>());
}

void PlayerAI_Initialize(PlayerAI& ai) { ai.Initialize(); }
void PlayerAI_StartFighting(PlayerAI& ai) { ai.StartFighting(); }
void PlayerAI_StopFighting(PlayerAI& ai) { ai.StopFighting(); }
void PlayerAI_JumpBackwards_End(PlayerAI& ai) { ai.JumpBackwards_End(); }

float Options_CameraSensitivityMultiplier() {
    const OptionsManager* options = OptionsManager::instance.Get();
    return options ? options->GetOptions_CameraSensitivityMultiplier() : 1.0f;
}

engine::Routine RunItemStep(ItemStep step) {
    if (const ItemStepListener& listener = Listener()) listener(step);
    CustomisationManager* items = CustomisationManager::instance.Get();
    if (!items) co_return;  // no customisation (tests of the fighter alone): nothing to put on
    if (step.isRemoval) {
        co_await items->RemoveCurrentItemPlayers(step.type, step.isOtherPlayer);
    } else {
        co_await items->LoadItemPlayers(step.type, step.isOtherPlayer, step.color, step.hat, step.attachTo,
                                        step.necklace, step.attachTo);
    }
}

int ColorCount() {
    CustomisationManager* items = CustomisationManager::instance.Get();
    return items ? items->GetDictionaryItems_Color_Count() : Item_ColorCount;
}
int NecklaceCount() {
    CustomisationManager* items = CustomisationManager::instance.Get();
    return items ? items->GetDictionaryItems_Necklaces_Count() : Item_NecklaceCount;
}

void SetItemStepListener(ItemStepListener listener) { Listener() = std::move(listener); }

}  // namespace game::fighter_hooks
