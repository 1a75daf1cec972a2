#pragma once
// The developer panel: shortcuts that end a fight, add gold, complete a mission or a
// challenge, reload the menu and delete saved data. It exists only in runs with the
// developer flag (content builds it then); never in a player's run. Persistent.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Text;
}

namespace game {

class DebugManager : public engine::Component {
public:
    static inline engine::Ref<DebugManager> instance;

    static constexpr std::int32_t AddGoldAmount = 1000;

    engine::Ref<engine::GameObject> DebugUI;
    engine::Ref<engine::GameObject> InGameConsole;
    engine::Ref<engine::Text> Button1_Text;
    engine::Ref<engine::Text> Button2_Text;
    engine::Ref<engine::Text> Button3_Text;
    engine::Ref<engine::Text> Button4_Text;
    engine::Ref<engine::Text> Button5_Text;
    std::int32_t DebugMissionIndex = 0;

    void Awake() override;
    // The five labels.
    void Start() override;

    void OnClick_Button_Debug();
    void OnClick_Button_Test();   // PLAYER 1 WIN
    void OnClick_Button_Test2();  // PLAYER 2 WIN
    void OnClick_Button_Test3();  // ADD GOLD
    void OnClick_Button_Test4();  // COMPLETE MISSION
    void OnClick_Button_Test5();  // COMPLETE CHALLENGE
    void OnClick_Button_Test6() {}
    void OnClick_Button_Test7() {}
    // The menu again, whole: from a fight by the match's own way back, else "Menu" with
    // its backdrop and the main menu shown.
    void OnClick_ResetGame();
    void OnClick_ToggleInGameConsole();
    void OnClick_Button_DeleteES3File();
    // The game keeps nothing in the engine's preference store; it is cleared all the same.
    void OnClick_Button_DeletePlayerPrefs();
};

}  // namespace game
