#include "game/player/FighterHooks.h"

#include "engine/core/Runtime.h"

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
    co_return;
}

int ColorCount() { return Item_ColorCount; }
int NecklaceCount() { return Item_NecklaceCount; }

void SetItemStepListener(ItemStepListener listener) { Listener() = std::move(listener); }

}  // namespace game::fighter_hooks
