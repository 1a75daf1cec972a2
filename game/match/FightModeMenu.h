#pragma once
// The fight-mode menu, the first screen of the match flow: its pages (the four modes,
// the missions' series choice and mission lists, the challenges list), the way back to
// the main menu, and the three error popups of an online attempt. The records behind
// the missions and challenges pages are MatchMissions' and MatchChallenges'.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class MultiplayerManager;

struct FightModeMenuScreens {
    engine::Ref<engine::GameObject> CanvasFightModeSelection;
    engine::Ref<engine::GameObject> MainMenu_ModeSelection;  // the four mode buttons
    engine::Ref<engine::GameObject> ChallengesMenu_ModeSelection;
    engine::Ref<engine::GameObject> Missions_MainMenu;
    engine::Ref<engine::GameObject> Missions_Menu_ChooseSeries;
    engine::Ref<engine::GameObject> Series_ScrollMenu;
    engine::Ref<engine::GameObject> Series_Scroll_Desert;
    engine::Ref<engine::GameObject> Series_Scroll_Forest;
    engine::Ref<engine::Text> SeriesNameText;
    engine::Ref<engine::GameObject> Button_Back_ModeSelection;
    engine::Ref<engine::Image> Image_Fond_ModeSelection;
    std::string Fond_LoadingScreen;  // sprite names
    std::string Fond_Sky;
    std::string Fond_Desert;
    std::string Fond_Forest;
    engine::Ref<engine::GameObject> Popup_ErrorLobby;
    engine::Ref<engine::GameObject> Popup_OnlineMode_NotAvailable;
    engine::Ref<engine::GameObject> Popup_OnlineMode_Error_NotLatestVersion;
};

class FightModeMenu {
public:
    // The screen showing in the fight-mode menu.
    enum class Menus {
        MainMenu = 0,
        MissionsMenu_ChooseSeries = 1,
        MissionsMenu_ChooseMission = 2,
        ChallengesMenu = 3
    };

    explicit FightModeMenu(MultiplayerManager& match) : match_(match) {}

    FightModeMenuScreens Screens;
    Menus CurrentMenu = Menus::MainMenu;
    // The store page that the outdated-version popup's update button opens.
    std::string StorePageUrl;  // template data

    engine::Routine Coroutine_LoadFightModeSelectionScene();
    // Both roads into a match leave the mode selection behind.
    void HideModeSelection();
    void Show_MainMenu_ModeSelection();
    void OnClick_Button_QuickFight();
    void OnClick_Button_Mode_VS_AI_Missions();
    void OpenMissionsMenu();
    void OnClick_Button_ChooseSeries(int IndexSeriesToSet);
    void OnClick_Button_Challenges();
    void OnClick_Button_Mode_Online_1v1();
    void OnClick_Button_Back_ModeSelection();
    engine::Routine Coroutine_BackToMenu_FromModeSelection();
    void ShowPopupErrorMessage_NoInternet_InFightModeSelection();
    void OnClick_Button_OK_ErrorConnection();
    void ShowPopupError_OnlineModeIsNotAvailable();
    void OnClick_Button_OK_Error_OnlineMode_Unavailable();
    void ShowPopupError_NotLatestVersion();
    void OnClick_Button_Back_Error_NotLatestVersion();
    void OnClick_Button_Update_Error_NotLatestVersion();

private:
    void SetBackground(const std::string& sprite);

    MultiplayerManager& match_;
};

}  // namespace game
