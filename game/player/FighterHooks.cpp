#include "game/player/FighterHooks.h"

#include "engine/core/Runtime.h"
#include "game/interfaces/ICameraSensitivity.h"
#include "game/interfaces/IItemDressing.h"
#include "game/interfaces/Installed.h"

namespace game::fighter_hooks {

namespace {

ItemStepListener& Listener() {
    static ItemStepListener listener;
    static bool hooked = false;
    if (!hooked) {
        // Set before the hook is added, since the hook itself calls Listener(). The hook empties
        // the listener at a runtime reset.
        hooked = true;
        engine::Runtime::AddResetHook([] { Listener() = nullptr; });
    }
    return listener;
}

}  // namespace

float Options_CameraSensitivityMultiplier() {
    const ICameraSensitivity* options = Installed<ICameraSensitivity>::Get();
    return options ? options->GetOptions_CameraSensitivityMultiplier() : 1.0f;
}

engine::Routine RunItemStep(ItemStep step) {
    if (const ItemStepListener& listener = Listener()) listener(step);
    IItemDressing* items = Installed<IItemDressing>::Get();
    if (!items) co_return;  // no customisation (tests of the fighter alone): nothing to put on
    if (step.isRemoval) {
        co_await items->RemoveCurrentItemPlayers(step.type, step.isOtherPlayer);
    } else {
        co_await items->LoadItemPlayers(step.type, step.isOtherPlayer, step.color, step.hat, step.attachTo,
                                        step.necklace, step.attachTo);
    }
}

int ColorCount() {
    const IItemDressing* items = Installed<IItemDressing>::Get();
    return items ? items->GetDictionaryItems_Color_Count() : Item_ColorCount;
}
int NecklaceCount() {
    const IItemDressing* items = Installed<IItemDressing>::Get();
    return items ? items->GetDictionaryItems_Necklaces_Count() : Item_NecklaceCount;
}

void SetItemStepListener(ItemStepListener listener) { Listener() = std::move(listener); }

}  // namespace game::fighter_hooks
