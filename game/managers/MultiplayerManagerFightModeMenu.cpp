// The fight-mode menu, the first screen of the match flow: quick fight, missions,
// challenges and online, the way back to the main menu, and the three error popups of
// an online attempt. Its fades are the manager's own (game clock).
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/managers/AnalyticsManager.h"
#include "game/managers/MenuManager.h"
#include "game/managers/MultiplayerManager.h"
#include "game/match/MatchAudio.h"
#include "services/Advertising.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

// Has to match the Wait075sec waits below: the screens are swapped when the overlay has just
// turned fully black.
constexpr float kMenuFadeSeconds = 0.75f;

void SetBackground(const MatchScreens& screens, const std::string& sprite) {
    if (screens.Image_Fond_ModeSelection) screens.Image_Fond_ModeSelection->SetSprite(sprite);
}

}  // namespace

// Start of the match flow, with three ways on: straight to an online fight in debug mode, straight
// into the next mission, or the fight-mode menu behind a fade.
void MultiplayerManager::StartMultiplayerManager() {
    // One-time setup belongs to the registered instance; another copy of the manager skips it.
    if (instance.Get() == this) SetUpOnce(false);
    InitializeMultiplayerMenu();
    Load_Update_PlayerChallengesData();
    Progress.NumChallengesCompleted = 0;
    // Has to follow InitializeMultiplayerMenu, which switches this canvas off while it hides the
    // screens.
    if (Screens.CanvasComponent_MultiplayerMenu) Screens.CanvasComponent_MultiplayerMenu->SetEnabled(true);
    if (isDebugModeGoFastFromMenu) {
        OnClick_Button_Mode_Online_1v1();
        return;
    }
    // Left by the end screen's next button. InitializeMultiplayerMenu has just hidden the loading
    // screen and its circle, so both are put back before the mission starts.
    if (Round.isGoingToNextMission) {
        // Straight into the mission, from the loading screen the way back left up.
        SetShown(Screens.LoadingScreen, true);
        SetShown(Screens.LoadingCircle, true);
        OnClick_Button_Play_Mission();
        return;
    }
    StartCoroutine(Coroutine_LoadFightModeSelectionScene());
}

void MultiplayerManager::InitializeMultiplayerMenu() {
    if (Screens.CanvasComponent_MultiplayerMenu) Screens.CanvasComponent_MultiplayerMenu->SetEnabled(false);
    const MatchScreens& s = Screens;
    // The lists hold pointers to the members of Screens, which outlive the loops. A screen that
    // must not be visible when the flow starts belongs in one of them.
    for (const engine::Ref<engine::GameObject>* hidden :
         {&s.ConnectionStateParent, &s.Popup_OpponentFound, &s.Popup_ErrorLobby, &s.LoadingScreen, &s.LoadingCircle,
          &s.InGameUI, &s.IntroInGame, &s.GetReady, &s.Fight, &s.HealthBarsParentGrp, &s.VictoryCameraOrigin,
          &s.EndGame_Screen, &s.EndGame_MenuRewards, &s.EndGame_MenuNext, &s.EndGame_Victory, &s.EndGame_Defeat,
          &s.EndGame_Draw, &s.Popup_Rematch, &s.RewardUI, &s.Popup_ErrorRewardVideoNoInternet, &s.Button_Back_Lobby,
          &s.CanvasFightModeSelection, &s.Popup_ChallengeCompletedReward, &s.Popup_RateTheGame, &s.Missions_MainMenu})
        SetShown(*hidden, false);
    // The one screen switched on here: the missions menu opens on its choice of series, while
    // Missions_MainMenu itself was hidden just above.
    SetShown(s.Missions_Menu_ChooseSeries, true);
    for (const engine::Ref<engine::GameObject>* hidden :
         {&s.Series_ScrollMenu, &s.Series_Scroll_Desert, &s.Series_Scroll_Forest, &s.TimesUp, &s.EndGame_UnlockSeries,
          &s.Popup_OnlineMode_NotAvailable, &s.Popup_OnlineMode_Error_NotLatestVersion, &s.Popup_PlayerFound_Player2,
          &s.Popup_OpponentLeftTheMatch, &s.Popup_ReceiveReward})
        SetShown(*hidden, false);
}

// The menu is put up while the overlay is fully black: 0.75 s to darken, the swap, then 0.75 s to
// clear. A shorter wait would let the player see the swap.
engine::Routine MultiplayerManager::Coroutine_LoadFightModeSelectionScene() {
    FadeToBlack(kMenuFadeSeconds);
    co_await Wait075sec;
    SetShown(Screens.CanvasFightModeSelection, true);
    Show_MainMenu_ModeSelection();
    // Despite its name nothing turns white: the black overlay goes from alpha 1 to 0 and is then
    // hidden.
    FadeToWhite(kMenuFadeSeconds);
}

// The common way back from the missions, the challenges and the error popups, so it also hides
// what those may have left up and restores the background and the banner.
void MultiplayerManager::Show_MainMenu_ModeSelection() {
    SetShown(Screens.CanvasFightModeSelection, true);
    SetShown(Screens.MainMenu_ModeSelection, true);
    SetShown(Screens.ChallengesMenu_ModeSelection, false);
    SetShown(Screens.Missions_MainMenu, false);
    SetShown(Screens.LoadingScreen, false);
    // The back button acts on CurrentMenu and not on what is visible, so it must change together
    // with the screens.
    CurrentMenu = Menus::MainMenu;
    SetBackground(Screens, Screens.Fond_Desert);
    services::Advertising::ShowBanner();
}

// ---- the mode buttons ----------------------------------------------------------------------

void MultiplayerManager::OnClick_Button_QuickFight() {
    // Clears what an earlier mission left. With a leftover index of 7, winning this quick fight
    // would mark mission 7 as completed and offer the next one.
    GVM::CurrentMissionIndex = 0;
    GVM::CurrentChallenge = Challenges::Challenge_None;
    match::PlaySound(&AudioManager::Click_Select);
    // Coroutine_BackToMenu_FromModeSelection switches this canvas off, so it may still be off when
    // a fight is started.
    if (Screens.CanvasComponent_MultiplayerMenu) Screens.CanvasComponent_MultiplayerMenu->SetEnabled(true);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_QuickFight();
    StartCoroutine(Play_VS_AI());
}

void MultiplayerManager::OnClick_Button_Mode_VS_AI_Missions() { OpenMissionsMenu(); }

// Serves the missions button and also the way back from the choice of a mission, which is why the
// series lists are hidden here too.
void MultiplayerManager::OpenMissionsMenu() {
    SetShown(Screens.MainMenu_ModeSelection, false);
    SetShown(Screens.Missions_MainMenu, true);
    SetShown(Screens.Missions_Menu_ChooseSeries, true);
    SetShown(Screens.Series_ScrollMenu, false);
    SetShown(Screens.Series_Scroll_Desert, false);
    SetShown(Screens.Series_Scroll_Forest, false);
    CurrentMenu = Menus::MissionsMenu_ChooseSeries;
    match::PlaySound(&AudioManager::Click_Select);
    SetBackground(Screens, Screens.Fond_Desert);
}

void MultiplayerManager::OnClick_Button_Challenges() {
    SetShown(Screens.MainMenu_ModeSelection, false);
    SetShown(Screens.ChallengesMenu_ModeSelection, true);
    CurrentMenu = Menus::ChallengesMenu;
    // The list opens at its start, wherever it was scrolled to.
    if (Screens.PanelScrollChallenges)
        if (auto* rect = Screens.PanelScrollChallenges->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({0, 0});
    match::PlaySound(&AudioManager::Click_Select);
}

// Also called by StartMultiplayerManager in debug mode. Mission and challenge are cleared as for a
// quick fight, so the result is not booked to either.
void MultiplayerManager::OnClick_Button_Mode_Online_1v1() {
    GVM::CurrentMissionIndex = 0;
    GVM::CurrentChallenge = Challenges::Challenge_None;
    match::PlaySound(&AudioManager::Click_Select);
    StartCoroutine(Play_Online1v1());
}

void MultiplayerManager::OnClick_Button_Back_ModeSelection() {
    // Each step back sets CurrentMenu for the next press. From the choice of a mission the first
    // press gives the choice of series, the second the mode selection, and the third leaves for
    // the main menu.
    switch (CurrentMenu) {
        case Menus::MainMenu: StartCoroutine(Coroutine_BackToMenu_FromModeSelection()); break;
        case Menus::MissionsMenu_ChooseSeries: Show_MainMenu_ModeSelection(); break;
        case Menus::MissionsMenu_ChooseMission: OpenMissionsMenu(); break;
        case Menus::ChallengesMenu: Show_MainMenu_ModeSelection(); break;
    }
    match::PlaySound(&AudioManager::Click_BackCancel);
}

engine::Routine MultiplayerManager::Coroutine_BackToMenu_FromModeSelection() {
    FadeToBlack(kMenuFadeSeconds);
    co_await Wait075sec;
    SetShown(Screens.CanvasFightModeSelection, false);
    // Without a main menu the fade below still runs, so the screen does not stay black.
    if (MenuManager* menu = MenuManager::instance.Get())
        menu->GoToMainMenu();
    else
        engine::LogWarning("Match: no main menu to go back to");
    FadeToWhite(kMenuFadeSeconds);
    co_await Wait075sec;
    // Only now: the fade-in is drawn on this canvas.
    if (Screens.CanvasComponent_MultiplayerMenu) Screens.CanvasComponent_MultiplayerMenu->SetEnabled(false);
}

// A plain function for callers that cannot start the routine themselves.
void MultiplayerManager::Start_FirstFadeToWhite() { StartCoroutine(FirstFadeToWhite()); }

// ---- the error popups of an online attempt ---------------------------------------------------

namespace {

// The sound plays even if the popup is missing.
void OpenPopup(const engine::Ref<engine::GameObject>& popup) {
    match::PlaySound(&AudioManager::PopupShow);
    if (popup) popup->SetActive(true);
}

}  // namespace

void MultiplayerManager::ShowPopupErrorMessage_NoInternet_InFightModeSelection() { OpenPopup(Screens.Popup_ErrorLobby); }

void MultiplayerManager::ShowPopupError_OnlineModeIsNotAvailable() { OpenPopup(Screens.Popup_OnlineMode_NotAvailable); }

void MultiplayerManager::ShowPopupError_NotLatestVersion() { OpenPopup(Screens.Popup_OnlineMode_Error_NotLatestVersion); }

// The connection display of the failed attempt lies behind the popup and goes with it;
// Show_MainMenu_ModeSelection then resets the menu and the back button's state.
void MultiplayerManager::OnClick_Button_OK_ErrorConnection() {
    SetShown(Screens.Popup_ErrorLobby, false);
    SetShown(Screens.ConnectionStateParent, false);
    Show_MainMenu_ModeSelection();
    match::PlaySound(&AudioManager::Click_Confirm);
}

void MultiplayerManager::OnClick_Button_OK_Error_OnlineMode_Unavailable() {
    SetShown(Screens.Popup_OnlineMode_NotAvailable, false);
    SetShown(Screens.ConnectionStateParent, false);
    Show_MainMenu_ModeSelection();
    match::PlaySound(&AudioManager::Click_Confirm);
}

void MultiplayerManager::OnClick_Button_Back_Error_NotLatestVersion() {
    SetShown(Screens.Popup_OnlineMode_Error_NotLatestVersion, false);
    SetShown(Screens.ConnectionStateParent, false);
    Show_MainMenu_ModeSelection();
    match::PlaySound(&AudioManager::Click_Confirm);
}

// The popup stays open whether or not a page opens, so a player who comes back from the store can
// still leave through its back button.
void MultiplayerManager::OnClick_Button_Update_Error_NotLatestVersion() {
    if (StorePageUrl.empty()) {
        engine::LogWarning("Match: no store page address is set; nothing opens");
        return;
    }
    engine::Application::OpenURL(StorePageUrl);
}

}  // namespace game
