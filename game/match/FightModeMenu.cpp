/*
 * Moves the player between the pages of the fight-mode canvas by showing and hiding their objects,
 * and starts quick and online fights from its buttons. CurrentMenu records the open page and is
 * what the Back button goes by, so code that opens a page must set it as well. Entering the menu
 * and leaving it for the main menu are coroutines that swap screens while the picture is black.
 * The error popups lie over these pages, and closing one leads back to the main page.
 */
#include "game/match/FightModeMenu.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/shell/AnalyticsManager.h"
#include "game/interfaces/IMainMenu.h"
#include "game/interfaces/Installed.h"
#include "game/match/MultiplayerManager.h"
#include "game/match/MatchAudio.h"
#include "game/match/MatchUi.h"
#include "services/Advertising.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;
using match::SetShown;

// The routines below start a fade of this length and then wait on match_.Wait075sec before
// swapping screens. Change the two together, or the swap shows before the picture is black.
constexpr float kMenuFadeSeconds = 0.75f;

// The sound plays even when the popup is not set.
void OpenPopup(const engine::Ref<engine::GameObject>& popup) {
    match::PlaySound(&AudioManager::PopupShow);
    if (popup) popup->SetActive(true);
}

}  // namespace

void FightModeMenu::SetBackground(const std::string& sprite) {
    if (Screens.Image_Fond_ModeSelection) Screens.Image_Fond_ModeSelection->SetSprite(sprite);
}

engine::Routine FightModeMenu::Coroutine_LoadFightModeSelectionScene() {
    match_.Fades.FadeToBlack(kMenuFadeSeconds);
    co_await match_.Wait075sec;
    // The canvas appears only after the wait, hidden by the black picture; the fade back then
    // reveals a finished page.
    SetShown(Screens.CanvasFightModeSelection, true);
    Show_MainMenu_ModeSelection();
    match_.Fades.FadeToWhite(kMenuFadeSeconds);
}

// Only the canvas and the main page are switched off. A missions or challenges page keeps its own
// state under the hidden canvas until Show_MainMenu_ModeSelection hides it on the next opening.
void FightModeMenu::HideModeSelection() {
    SetShown(Screens.CanvasFightModeSelection, false);
    SetShown(Screens.MainMenu_ModeSelection, false);
}

// Can be called from any page or popup, because it sets the whole state itself: main page on,
// missions and challenges off, background back to the desert. The panels inside the missions page
// are left to OpenMissionsMenu.
void FightModeMenu::Show_MainMenu_ModeSelection() {
    SetShown(Screens.CanvasFightModeSelection, true);
    SetShown(Screens.MainMenu_ModeSelection, true);
    SetShown(Screens.ChallengesMenu_ModeSelection, false);
    SetShown(Screens.Missions_MainMenu, false);
    // An online attempt that failed comes back through here, so a loading screen still showing is
    // taken away.
    SetShown(match_.Screens.LoadingScreen, false);
    CurrentMenu = Menus::MainMenu;
    SetBackground(Screens.Fond_Desert);
    services::Advertising::ShowBanner();
}

// ---- the mode buttons ----------------------------------------------------------------------

void FightModeMenu::OnClick_Button_QuickFight() {
    // Mission and challenge are reset before the fight starts, so an earlier choice from those
    // pages does not carry over into it.
    GVM::SetCurrentMissionIndex(0);
    GVM::SetCurrentChallenge(Challenges::Challenge_None);
    match::PlaySound(&AudioManager::Click_Select);
    // Coroutine_BackToMenu_FromModeSelection leaves this canvas disabled, so it is enabled again
    // before the fight.
    if (match_.Screens.CanvasComponent_MultiplayerMenu)
        match_.Screens.CanvasComponent_MultiplayerMenu->SetEnabled(true);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_QuickFight();
    match_.StartFightAgainstComputer();
}

void FightModeMenu::OnClick_Button_Mode_VS_AI_Missions() { OpenMissionsMenu(); }

// Serves both the missions button and the way back from a mission list, so it closes whatever a
// chosen series had opened.
void FightModeMenu::OpenMissionsMenu() {
    SetShown(Screens.MainMenu_ModeSelection, false);
    SetShown(Screens.Missions_MainMenu, true);
    SetShown(Screens.Missions_Menu_ChooseSeries, true);
    SetShown(Screens.Series_ScrollMenu, false);
    // Both lists are hidden here because OnClick_Button_ChooseSeries only shows the chosen one.
    // Without this, picking Forest, going back and picking Desert would leave the two lists on
    // screen together.
    SetShown(Screens.Series_Scroll_Desert, false);
    SetShown(Screens.Series_Scroll_Forest, false);
    CurrentMenu = Menus::MissionsMenu_ChooseSeries;
    match::PlaySound(&AudioManager::Click_Select);
    SetBackground(Screens.Fond_Desert);
}

void FightModeMenu::OnClick_Button_ChooseSeries(int IndexSeriesToSet) {
    GVM::SetCurrentSeries(static_cast<Series>(IndexSeriesToSet));
    SetShown(Screens.Missions_Menu_ChooseSeries, false);
    SetShown(Screens.Series_ScrollMenu, true);
    match::PlaySound(&AudioManager::Click_Select);
    // Set before the series is examined, so Back returns to the series choice even when the switch
    // leaves early.
    CurrentMenu = Menus::MissionsMenu_ChooseMission;
    const char* title = nullptr;
    // Goes by the stored series, not the button's index, so the page matches what the rest of the
    // game reads.
    switch (GVM::CurrentSeries) {
        case Series::Forest_Series:
            SetShown(Screens.Series_Scroll_Forest, true);
            SetBackground(Screens.Fond_Forest);
            title = "GameMode_FOREST_SERIES";
            break;
        case Series::Desert_Series:
            SetShown(Screens.Series_Scroll_Desert, true);
            SetBackground(Screens.Fond_Desert);
            title = "GameMode_DESERT_SERIES";
            break;
        // For any other series the scroll page stays open without a list, and the null title never
        // reaches ShowTerm.
        default: return;
    }
    match::ShowTerm(Screens.SeriesNameText, title);
    match_.Missions.ShowSelectedMission();
}

void FightModeMenu::OnClick_Button_Challenges() {
    SetShown(Screens.MainMenu_ModeSelection, false);
    SetShown(Screens.ChallengesMenu_ModeSelection, true);
    CurrentMenu = Menus::ChallengesMenu;
    // The list goes back to its start on each visit instead of staying where the player last left
    // it.
    match_.ChallengeBoard.ScrollListToStart();
    match::PlaySound(&AudioManager::Click_Select);
}

void FightModeMenu::OnClick_Button_Mode_Online_1v1() {
    GVM::SetCurrentMissionIndex(0);
    GVM::SetCurrentChallenge(Challenges::Challenge_None);
    match::PlaySound(&AudioManager::Click_Select);
    match_.StartOnlineMatch();
}

// Goes up one level per press: from a mission list to the series choice, then to the main page,
// then out to the main menu. Only that last step fades, and as it runs as a coroutine the cancel
// sound does not wait for it.
void FightModeMenu::OnClick_Button_Back_ModeSelection() {
    switch (CurrentMenu) {
        case Menus::MainMenu: match_.StartCoroutine(Coroutine_BackToMenu_FromModeSelection()); break;
        case Menus::MissionsMenu_ChooseSeries: Show_MainMenu_ModeSelection(); break;
        case Menus::MissionsMenu_ChooseMission: OpenMissionsMenu(); break;
        case Menus::ChallengesMenu: Show_MainMenu_ModeSelection(); break;
    }
    match::PlaySound(&AudioManager::Click_BackCancel);
}

engine::Routine FightModeMenu::Coroutine_BackToMenu_FromModeSelection() {
    match_.Fades.FadeToBlack(kMenuFadeSeconds);
    co_await match_.Wait075sec;
    SetShown(Screens.CanvasFightModeSelection, false);
    // With no main menu installed the routine still goes on to the fade-in, so the screen does not
    // stay black.
    if (IMainMenu* menu = Installed<IMainMenu>::Get())
        menu->GoToMainMenu();
    else
        engine::LogWarning("Match: no main menu to go back to");
    match_.Fades.FadeToWhite(kMenuFadeSeconds);
    co_await match_.Wait075sec;
    // Only now: the fade-in is drawn on this canvas.
    if (match_.Screens.CanvasComponent_MultiplayerMenu)
        match_.Screens.CanvasComponent_MultiplayerMenu->SetEnabled(false);
}

// ---- the error popups of an online attempt ---------------------------------------------------

void FightModeMenu::ShowPopupErrorMessage_NoInternet_InFightModeSelection() { OpenPopup(Screens.Popup_ErrorLobby); }

void FightModeMenu::ShowPopupError_OnlineModeIsNotAvailable() { OpenPopup(Screens.Popup_OnlineMode_NotAvailable); }

void FightModeMenu::ShowPopupError_NotLatestVersion() { OpenPopup(Screens.Popup_OnlineMode_Error_NotLatestVersion); }

// Besides its popup it hides the connection panel, which belongs to the match's screens and is not
// touched by Show_MainMenu_ModeSelection. The other two closing buttons do the same for their
// popups.
void FightModeMenu::OnClick_Button_OK_ErrorConnection() {
    SetShown(Screens.Popup_ErrorLobby, false);
    SetShown(match_.Screens.ConnectionStateParent, false);
    Show_MainMenu_ModeSelection();
    match::PlaySound(&AudioManager::Click_Confirm);
}

void FightModeMenu::OnClick_Button_OK_Error_OnlineMode_Unavailable() {
    SetShown(Screens.Popup_OnlineMode_NotAvailable, false);
    SetShown(match_.Screens.ConnectionStateParent, false);
    Show_MainMenu_ModeSelection();
    match::PlaySound(&AudioManager::Click_Confirm);
}

void FightModeMenu::OnClick_Button_Back_Error_NotLatestVersion() {
    SetShown(Screens.Popup_OnlineMode_Error_NotLatestVersion, false);
    SetShown(match_.Screens.ConnectionStateParent, false);
    Show_MainMenu_ModeSelection();
    match::PlaySound(&AudioManager::Click_Confirm);
}

// The popup is left open, so a player who returns from the store page still finds it and can leave
// with its Back button.
void FightModeMenu::OnClick_Button_Update_Error_NotLatestVersion() {
    if (StorePageUrl.empty()) {
        engine::LogWarning("Match: no store page address is set; nothing opens");
        return;
    }
    engine::Application::OpenURL(StorePageUrl);
}

}  // namespace game
