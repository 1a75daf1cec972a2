#pragma once
// The main menu of the "Menu" scene. For now its progress displays, which the gold
// and experience bookkeeping writes into, the way into the customisation menu and
// the way back from it, the swap between the menu and customisation camera rigs,
// and the gold display's flash.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class MenuManager : public engine::Component {
public:
    static inline engine::Ref<MenuManager> instance;

    engine::Ref<engine::Text> CurrentPlayerGold;
    engine::Ref<engine::Text> CurrentPlayerLevel;
    engine::Ref<engine::Image> CurrentPlayerExpBar;
    engine::Ref<engine::GameObject> MainMenu;
    engine::Ref<engine::GameObject> BottomMenuGrp;
    engine::Ref<engine::GameObject> TopMenuGrp;
    engine::Ref<engine::GameObject> TopBar_Gauche;
    engine::Ref<engine::GameObject> ParentCameraMenu;
    engine::Ref<engine::GameObject> ParentCameraCustomisation;

    void Awake() override;
    // Started directly (state None): the menu state and the main menu.
    void Start() override;

    // At least five digits, zero-padded: 320 shows as 00320, -5 as -00005.
    void SetCurrentPlayerGold(std::int32_t TotalGold);
    // At least two digits: 7 shows as 07.
    void SetCurrentPlayerLevel(std::int32_t LevelToSet);
    // Fill of the experience bar, 0 to 1.
    void SetCurrentPlayerExp(float AmountExpToSet);

    // Shows the main menu again and clears the menu lock.
    void GoToMainMenu();
    // Ignored while another screen is open (the menu lock).
    void OnClick_Button_Customize();
    // The customisation rig when true; the menu rig, its rotation reset, when false.
    void SetToCameraCustomisation(bool isEnabled);
    // The gold display punches and flashes red; a flash under way is not restarted.
    void FlashRedPlayerGold();
    bool IsTextAlreadyFlashingRed() const { return isTextAlreadyFlashingRed; }

private:
    bool isTextAlreadyFlashingRed = false;
};

}  // namespace game
