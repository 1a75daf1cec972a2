/*
 * Walks a fixed table of screens, and for each one resets the manager's menu, runs the entry that
 * opens the screen and calls the visitor. Entries use the manager's own methods where one leads to
 * the screen, and otherwise switch on the objects and fill in the texts directly. All visits share
 * the one manager, so the reset between them is what keeps screens from piling up.
 */
#pragma once
// Every screen of the match manager as the match's roads leave it, one after the other,
// for the tests that look at them (the screen check, with or without the window's
// fonts). Each visit starts from the manager's hidden screens, shows one screen in the
// state its road leaves it, and calls back with the screen's name.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "game/match/MultiplayerManager.h"

namespace matchtest {

// Visits happen synchronously, in table order, and the last screen is still open on return. The
// manager's screens must already be wired up, since the canvas and the texts are used without a
// null check. An empty visitor would throw std::bad_function_call.
inline void TourMatchScreens(game::MultiplayerManager& mm, const std::function<void(const std::string&)>& visit) {
    using Ref = engine::Ref<engine::GameObject>;
    game::MatchScreens& s = mm.Screens;
    game::EndOfFightScreens& end = mm.EndOfFight.Screens;
    game::FightBarScreens& bars = mm.Fight.Screens;
    game::LobbyScreens& lobby = mm.Online.Screens;
    // Takes pointers so that the references aren't copied into the list. An object that isn't
    // assigned is skipped silently, so a scene lacking it shows the screen without that part.
    auto show = [](std::initializer_list<const Ref*> objects) {
        for (const Ref* o : objects)
            if (*o) (*o)->SetActive(true);
    };
    auto fresh = [&] {
        mm.InitializeMultiplayerMenu();
        // The canvas component has an enabled state of its own, apart from the active state of the
        // objects that show() sets, so it is turned on for each visit.
        s.CanvasComponent_MultiplayerMenu->SetEnabled(true);
    };
    // Sets a localization term and not plain text, so the message goes through the localization
    // component. That component must sit on the same object as the status text.
    auto status = [&](const char* term) {
        s.ConnectionStateText->gameObject().GetComponent<engine::LocalizedText>()->SetTerm(term);
    };
    // Fills in the reward menu with sample amounts, the multiplied gold being three times the
    // normal: 3 * 100 = 300. It doesn't pick a result, so the caller shows victory, defeat or draw
    // itself.
    auto rewards = [&] {
        end.Reward_Exp_Text->SetText("100");
        end.Reward_Gold_Text->SetText("100");
        end.Reward_MultipliedGold_Text->SetText("300");
        show({&end.EndGame_Screen, &end.EndGame_MenuRewards, &end.RewardUI, &end.Button_Reward_NormalGold,
              &end.Button_Reward_MultipliedGold});
    };
    // The openers capture the locals above by reference, so the table must not outlive this
    // function.
    struct Screen {
        const char* name;
        std::function<void()> open;
    };
    // A table, one case a line: clang-format 14 breaks lambdas holding braces in a list.
    // clang-format off
    const std::vector<Screen> screens = {
        {"mode selection", [&] { mm.Show_MainMenu_ModeSelection(); }},
        {"series choice", [&] { mm.Show_MainMenu_ModeSelection(); mm.OpenMissionsMenu(); }},
        {"desert missions", [&] { mm.Show_MainMenu_ModeSelection(); mm.OpenMissionsMenu(); mm.OnClick_Button_ChooseSeries(0); }},
        {"forest missions", [&] { mm.Show_MainMenu_ModeSelection(); mm.OpenMissionsMenu(); mm.OnClick_Button_ChooseSeries(1); }},
        {"challenges", [&] { mm.Show_MainMenu_ModeSelection(); mm.OnClick_Button_Challenges(); }},
        {"no internet", [&] { show({&s.LoadingScreen, &s.LoadingCircle}); mm.ShowPopupErrorMessage_NoInternet_InFightModeSelection(); }},
        {"online unavailable", [&] { show({&s.LoadingScreen, &s.LoadingCircle}); mm.ShowPopupError_OnlineModeIsNotAvailable(); }},
        {"not the latest version", [&] { show({&s.LoadingScreen, &s.LoadingCircle}); mm.ShowPopupError_NotLatestVersion(); }},
        {"challenge reward", [&] { mm.ShowPopup_ChallengeCompletedReward(); }},
        {"connecting", [&] { show({&s.LoadingScreen, &s.LoadingCircle, &s.ConnectionStateParent}); status("Interface_CONNECTING"); }},
        {"loading", [&] { show({&s.LoadingScreen, &s.LoadingCircle, &s.ConnectionStateParent}); status("Interface_LOADING"); }},
        {"match loading", [&] { show({&s.LoadingScreen, &s.ConnectionStateParent}); status("Interface_MATCH_WILL_SOON_START"); }},
        {"waiting lobby", [&] {
             show({&s.InGameUI, &bars.HealthBarsParentGrp, &s.ConnectionStateParent, &s.LoadingCircle});
             status("Interface_SEARCHING_FOR_PLAYERS");
             // No countdown runs while a player is being searched for, so the timer holds dashes
             // in place of a number.
             bars.TimerInGame_Text->SetText("--");
         }},
        {"opponent found", [&] { show({&lobby.Popup_OpponentFound}); }},
        {"waiting for the master", [&] { show({&s.LoadingScreen, &lobby.Popup_PlayerFound_Player2, &lobby.Button_Back_Lobby}); }},
        {"get ready", [&] { show({&s.InGameUI, &s.IntroInGame, &s.GetReady}); }},
        {"fight", [&] {
             show({&s.InGameUI, &bars.HealthBarsParentGrp});
             bars.Player1_Name_Text->SetText("Player");
             bars.Player2_Name_Text->SetText("CPU");
         }},
        {"opponent left", [&] { show({&s.InGameUI, &bars.HealthBarsParentGrp, &s.Popup_OpponentLeftTheMatch}); }},
        {"time's up", [&] { show({&end.EndGame_Screen, &end.EndGame_Defeat, &end.TimesUp}); }},
        {"victory and rewards", [&] { show({&end.EndGame_Victory}); rewards(); }},
        {"defeat and rewards", [&] { show({&end.EndGame_Defeat}); rewards(); }},
        {"draw and rewards", [&] { show({&end.EndGame_Draw}); rewards(); }},
        // The tripled button's click hid the choice before the popup opened.
        {"no video", [&] {
             // Doesn't go through rewards(), which would switch the two gold buttons back on.
             show({&end.EndGame_Screen, &end.EndGame_Victory, &end.EndGame_MenuRewards});
             mm.ShowPopupError_RewardVideo_NoInternetConnection();
         }},
        {"tripled gold received", [&] {
             show({&end.EndGame_Screen, &end.EndGame_Victory, &end.Popup_ReceiveReward});
             // The same amount as the multiplied gold in rewards(), so the two screens agree.
             end.Popup_ReceiveReward_AmountReward->SetText("300");
         }},
        {"next mission", [&] { show({&end.EndGame_Screen, &end.EndGame_Victory, &end.EndGame_MenuNext}); }},
        {"forest series unlocked", [&] {
             show({&end.EndGame_Screen, &end.EndGame_Victory, &end.EndGame_UnlockSeries, &end.EndGame_Unlock_Forest_Button});
         }},
    };
    // clang-format on
    for (const Screen& screen : screens) {
        // Has to come before the opener. Without it the health bars of "fight", for example, would
        // still be showing in "time's up".
        fresh();
        screen.open();
        // The name becomes a temporary string that lives only for this call, so a visitor that
        // keeps it must copy it.
        visit(screen.name);
    }
}

}  // namespace matchtest
