#include "game/player/FighterHooks.h"

#include "engine/core/Runtime.h"
#include "game/managers/CustomisationManager.h"

#if __has_include("game/ai/PlayerAI.h")
#include "game/ai/PlayerAI.h"
#define SAURIA_HAS_PLAYER_AI 1
#endif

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

engine::Ref<PlayerAI> FindPlayerAI([[maybe_unused]] engine::GameObject& root) {
#ifdef SAURIA_HAS_PLAYER_AI
    return engine::Ref<PlayerAI>(root.GetComponent<PlayerAI>());
#else
    return {};
#endif
}

void PlayerAI_Initialize([[maybe_unused]] PlayerAI& ai) {
#ifdef SAURIA_HAS_PLAYER_AI
    ai.Initialize();
#endif
}

void PlayerAI_StartFighting([[maybe_unused]] PlayerAI& ai) {
#ifdef SAURIA_HAS_PLAYER_AI
    ai.StartFighting();
#endif
}

void PlayerAI_StopFighting([[maybe_unused]] PlayerAI& ai) {
#ifdef SAURIA_HAS_PLAYER_AI
    ai.StopFighting();
#endif
}

void PlayerAI_JumpBackwards_End([[maybe_unused]] PlayerAI& ai) {
#ifdef SAURIA_HAS_PLAYER_AI
    ai.JumpBackwards_End();
#endif
}

float Options_CameraSensitivityMultiplier() { return 1.0f; }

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
