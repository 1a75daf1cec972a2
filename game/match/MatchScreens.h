/*
 * Groups the Refs, sprite names and saved layout values of the match's screens in one plain struct
 * without methods. MultiplayerManager keeps one as Screens and does the work on it: Awake and
 * SetUpOnce cache components and starting positions, and InitializeMultiplayerMenu then hides the
 * screens. StartMultiplayerManager runs that hiding pass again before it turns the menu canvas on.
 * The manager reaches many objects of the same names through its parts, as in Fight.Screens or
 * EndOfFight.Screens, so check which struct a caller reads before changing a field.
 */
#pragma once
// Every screen and object of the match that its template sets (the template fills this
// struct), and what the manager looks up on them when it wakes. Code never points these
// at other objects; the screens' state is their objects' own.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {
// Declarations are enough here because the struct only holds Refs to these types; code that calls
// into one includes its header, as MultiplayerManager.cpp does for Canvas::SetEnabled.
class Canvas;
class Image;
class Text;
class TweenAnimation;
}  // namespace engine

namespace game {

class Button_Mission;
class CustomButtonBexel;

// A Ref may stay empty when the template sets nothing: SetShown skips an empty one, but a direct
// call such as SetEnabled has to test it first.
struct MatchScreens {
    // ---- overlay, cameras, spawn points -------------------------------------------------
    engine::Ref<engine::GameObject> FadeNoir;
    engine::Ref<engine::GameObject> PlayerCamera;
    engine::Ref<engine::GameObject> PlayerCameraLockOn;
    engine::Ref<engine::GameObject> SpawnPositionPlayer1;
    engine::Ref<engine::GameObject> SpawnPositionPlayer2;
    // Switched off at the start of InitializeMultiplayerMenu and on again by
    // StartMultiplayerManager once the screens are hidden; the reverse order would leave the
    // opened menu disabled.
    engine::Ref<engine::Canvas> CanvasComponent_MultiplayerMenu;

    // ---- loading and connection screens ---------------------------------------------------
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::GameObject> LoadingCircle;
    engine::Ref<engine::GameObject> ConnectionStateParent;
    // SetConnectionState takes a translation term for this label, not finished text.
    engine::Ref<engine::Text> ConnectionStateText;
    engine::Ref<engine::GameObject> Button_Back_Lobby;
    engine::Ref<engine::GameObject> Popup_OpponentFound;
    engine::Ref<engine::Text> TimerText_OpponentFound;
    engine::Ref<engine::GameObject> Popup_PlayerFound_Player2;
    engine::Ref<engine::Text> TimerText_OpponentFound_Player2;
    engine::Ref<engine::GameObject> Popup_OpponentLeftTheMatch;

    // ---- fight interface --------------------------------------------------------------------
    engine::Ref<engine::GameObject> InGameUI;
    engine::Ref<engine::GameObject> IntroInGame;
    engine::Ref<engine::GameObject> GetReady;
    engine::Ref<engine::GameObject> Fight;
    engine::Ref<engine::GameObject> TimesUp;
    engine::Ref<engine::GameObject> HealthBarsParentGrp;
    // In the bar fields 1 and 2 mean left and right, not master and joiner: on the joiner's device
    // its own fighter is Player2 in the fight's book but uses the Player1 bar.
    engine::Ref<engine::GameObject> HealthBar_Player1;
    engine::Ref<engine::GameObject> HealthBar_Player2;
    engine::Ref<engine::GameObject> HealthBarFill_Player1;
    engine::Ref<engine::GameObject> HealthBarFill_Player2;
    engine::Ref<engine::GameObject> HealthBarFill_Player1_Damage;
    engine::Ref<engine::GameObject> HealthBarFill_Player2_Damage;
    engine::Ref<engine::Text> TimerInGame_Text;
    engine::Ref<engine::Text> Player1_Name_Text;  // over the left bar: the device's own fighter
    engine::Ref<engine::Text> Player2_Name_Text;

    // ---- fight-mode menu and its popups -------------------------------------------------------
    engine::Ref<engine::GameObject> CanvasFightModeSelection;
    engine::Ref<engine::GameObject> MainMenu_ModeSelection;
    engine::Ref<engine::GameObject> ChallengesMenu_ModeSelection;
    engine::Ref<engine::GameObject> PanelScrollChallenges;
    engine::Ref<engine::GameObject> PanelScrollMissions;
    engine::Ref<engine::GameObject> Button_Back_ModeSelection;
    engine::Ref<engine::Image> Image_Fond_ModeSelection;
    std::string Fond_LoadingScreen;  // sprite names
    std::string Fond_Sky;
    std::string Fond_Desert;
    std::string Fond_Forest;
    engine::Ref<engine::GameObject> Popup_ErrorLobby;
    engine::Ref<engine::GameObject> Popup_OnlineMode_NotAvailable;
    engine::Ref<engine::GameObject> Popup_OnlineMode_Error_NotLatestVersion;

    // ---- missions -----------------------------------------------------------------------------
    std::vector<engine::Ref<Button_Mission>> Buttons_Missions_List_Desert;
    // Kept apart from the desert list because mission numbers start at 1 in both series, so a
    // number alone does not tell which button is meant.
    std::vector<engine::Ref<Button_Mission>> Buttons_Missions_List_Forest;
    engine::Ref<CustomButtonBexel> Play_Button_Mission;
    engine::Ref<engine::GameObject> Missions_MainMenu;
    // InitializeMultiplayerMenu sets this one active while it hides Missions_MainMenu and the
    // scroll menus.
    engine::Ref<engine::GameObject> Missions_Menu_ChooseSeries;
    engine::Ref<engine::GameObject> Series_ScrollMenu;
    engine::Ref<engine::GameObject> Series_Scroll_Desert;
    engine::Ref<engine::GameObject> Series_Scroll_Forest;
    // Winning desert mission 24 is what opens the forest series; the desert has no lock of its own
    // here.
    engine::Ref<engine::GameObject> Lock_Series_Forest;
    engine::Ref<engine::Text> SeriesNameText;
    engine::Ref<engine::GameObject> Button_Series_Forest;
    engine::Ref<engine::Image> Image_Button_Series_Forest;

    // ---- challenges ---------------------------------------------------------------------------
    engine::Ref<engine::GameObject> Popup_ChallengeCompletedReward;

    // ---- end of fight and return --------------------------------------------------------------
    engine::Ref<engine::GameObject> VictoryCameraOrigin;
    engine::Ref<engine::GameObject> EndGame_Screen;
    engine::Ref<engine::GameObject> EndGame_MenuRewards;
    engine::Ref<engine::GameObject> EndGame_Victory;
    engine::Ref<engine::GameObject> EndGame_Defeat;
    engine::Ref<engine::GameObject> EndGame_Draw;
    engine::Ref<engine::GameObject> RewardUI;
    engine::Ref<engine::GameObject> Button_Reward_NormalGold;
    engine::Ref<engine::GameObject> Button_Reward_MultipliedGold;
    engine::Ref<engine::Text> Reward_Exp_Text;  // the experience both choices pay
    engine::Ref<engine::Text> Reward_Gold_Text;
    engine::Ref<engine::Text> Reward_MultipliedGold_Text;
    engine::Ref<engine::GameObject> Popup_ErrorRewardVideoNoInternet;
    engine::Ref<engine::GameObject> Popup_ReceiveReward;
    engine::Ref<engine::Text> Popup_ReceiveReward_AmountReward;
    engine::Ref<engine::GameObject> EndGame_MenuNext;
    // The hiding pass covers this object but not the button, lock and frame below, which keep
    // their own active state.
    engine::Ref<engine::GameObject> EndGame_UnlockSeries;
    engine::Ref<engine::GameObject> EndGame_Unlock_Forest_Button;
    engine::Ref<engine::GameObject> EndGame_Unlock_Forest_Lock;
    engine::Ref<engine::GameObject> EndGame_Unlock_Forest_CadreImage;
    engine::Ref<engine::GameObject> Popup_RateTheGame;
    engine::Ref<engine::GameObject> Popup_Rematch;

    // ---- looked up when the manager wakes and on its first frame --------------------------------
    engine::Ref<engine::Image> FadeNoirImage;
    // Looked up on the whole bar object, not on its fill.
    engine::Ref<engine::TweenAnimation> Shake_LEFT_HealthBar;
    engine::Ref<engine::TweenAnimation> Shake_RIGHT_HealthBar;
    // A copy taken in Awake, so later resizing of the panel does not show here.
    engine::Rect PanelScrollMissions_Rect;
    engine::Vector3 PanelButtonsChallenges_OriginalPosition;
    // Copied once in SetUpOnce, behind isSetUp_, so moving the status line later cannot overwrite
    // the starting position.
    engine::Vector2 OriginalConnectionStateParentAnchoredPosition;
    // The pair of bars drawn by the latest health update.
    engine::Ref<engine::Image> HealthBarFillAmount;
    engine::Ref<engine::Image> HealthBarFillAmount_Damage;
};

}  // namespace game
