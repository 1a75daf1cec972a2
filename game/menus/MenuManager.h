#pragma once
// The main menu of the "Menu" scene: the player's name, gold, level and experience,
// the menu music, and the buttons that open the fight-mode menu, the customisation,
// the shop, the options and the profile. It finishes the start-up when the menu scene
// first activates, and gives the other menus GoToMainMenu to come back.
//
// The menu lock (GlobalVariablesManager::AMenuIsAlreadyOpen) is set while a screen
// opened from here is up; the fight, customise, shop, options and profile buttons
// ignore presses while it is set. The shop (ShopManager), the options (OptionsManager),
// the free-gold offer (FreeGoldOffer) and the menu camera (MenuCamera) are their own
// components; the main menu opens them and starts the offer and the orbit.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/interfaces/IMainMenu.h"

namespace engine {
class Image;
class InputField;
class Text;
}  // namespace engine

namespace game {

class MenuManager : public engine::Component, public IMainMenu {
public:
    static inline engine::Ref<MenuManager> instance;

    // The match manager is made from this template when there is none.
    std::string MultiplayerManagerTemplate = "MultiplayerManager";
    // The start screen's scene, unloaded when the menu takes over from it.
    static constexpr const char* StartScreenScene = "StartScreen";
    static constexpr float FadeInFromStartScreenSeconds = 0.5f;

    engine::Ref<engine::GameObject> MainMenu;
    engine::Ref<engine::GameObject> BottomMenuGrp;
    engine::Ref<engine::GameObject> TopMenuGrp;
    engine::Ref<engine::GameObject> TopBar_Gauche;
    engine::Ref<engine::GameObject> ProfileMenu;
    engine::Ref<engine::InputField> InputField_PlayerName;
    std::string Previous_PlayerName;
    engine::Ref<engine::Text> CurrentPlayerGold;
    engine::Ref<engine::Text> CurrentPlayerLevel;
    engine::Ref<engine::Text> CurrentPlayerNameText;
    engine::Ref<engine::Image> CurrentPlayerExpBar;
    engine::Ref<engine::GameObject> Button_Options;
    bool isOpeningShopFromCustomisation = false;

    void Awake() override;
    // The scene hand-over: the match manager, the menu camera, and from the start
    // screen (or a direct start) the fade-in and the main menu.
    void Start() override;

    // At least five digits, zero-padded: 320 shows as 00320, -5 as -00005.
    void SetCurrentPlayerGold(std::int32_t TotalGold) override;
    // At least two digits: 7 shows as 07.
    void SetCurrentPlayerLevel(std::int32_t LevelToSet) override;
    // Fill of the experience bar, 0 to 1.
    void SetCurrentPlayerExp(float AmountExpToSet) override;
    // The name display, the profile input, the run state's name; saved.
    void SetPlayerName(const std::string& PlayerNameToSet);

    // Shows and refreshes the main menu, clears the menu lock, plays the menu music.
    void GoToMainMenu() override;
    void HideMainMenu() override;
    void OnClick_Button_FIGHT() override;
    void OnClick_Button_Customize();
    void OnClick_Button_Shop();
    void OpenShopFromCustomization();
    void OnClick_Button_Options();
    void OpenOptions();
    void OnClick_Profile_Avatar();
    void OnClick_Profile_Confirm();
    void OnClick_Profile_Cancel();

    // The menu camera's (MenuCamera): the customisation rig when true; the menu rig,
    // its rotation reset, when false.
    void SetToCameraCustomisation(bool isEnabled) override;
    // The gold display punches and flashes red; a flash under way is not restarted.
    void FlashRedPlayerGold() override;
    bool IsTextAlreadyFlashingRed() const { return isTextAlreadyFlashingRed; }

private:
    bool isTextAlreadyFlashingRed = false;
};

}  // namespace game
