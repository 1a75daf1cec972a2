// The end of a fight on every device: the fight interface and controls go, match event 1
// tells the fighters who lost, the end screen shows the result, the counters and progress
// reach the disk in one write, and three seconds later the reward choice opens
// (EndOfFightScreen).
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "game/managers/FightEndProgress.h"
#include "game/state/GameStateLog.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"
#include "game/shell/OptionsManager.h"
#include "game/shell/PauseManager.h"
#include "game/match/MatchAudio.h"
#include "game/match/MatchUi.h"
#include "game/interfaces/IMainMenu.h"
#include "game/interfaces/Installed.h"
#include "game/player/PlayerManager.h"
#include "net/client/NetworkClient.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;
using match::SetShown;

constexpr float kMusicBackAfterSeconds = 2.5f;
constexpr float kRewardChoiceAfterSeconds = 3;
constexpr float kOpponentLeftPopupSeconds = 2;

}  // namespace

void MultiplayerManager::StartEndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer) {
    // A repeated end ends at once; the handle stays with the one that runs.
    engine::RoutineHandle end =
        StartCoroutine(Coroutine_EndOfGame(PlayerWhoLostIsMaster, _isDraw, _hasGameEndedByTimer));
    if (end.IsRunning()) endOfGameRoutine_ = end;
}

void MultiplayerManager::OpponentLeftTheFight() {
    Round.OnlineOpponentLeftTheGame = true;
    Coroutine_DelayShowUIInGame.Stop();
    StartEndOfGame(false, false, false);
}

engine::Routine MultiplayerManager::Coroutine_EndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw,
                                                        bool _hasGameEndedByTimer) {
    // One end per fight, and only of a running fight: a late knock-out, a time-out racing
    // a knock-out or a forged call finds another state and changes nothing.
    if (IsAtLeast(Phase(), MatchPhase::Ended)) {
        engine::LogWarning(std::string("Match: an end of fight in phase ") + ToString(Phase()) + "; ignored");
        co_return;
    }
    switch (GVM::CurrentGameState) {
        case GameState::MultiplayerInGame: SetGameState(GameState::MultiplayerEndOfGame); break;
        case GameState::VS_AI_InGame: SetGameState(GameState::VS_AI_EndGame); break;
        default:
            engine::LogWarning(std::string("Match: an end of fight in ") + ToString(GVM::CurrentGameState) +
                               "; ignored");
            co_return;
    }
    SetPhase(MatchPhase::Ended);
    {
        // Each device's own book: online both must have booked the same hits.
        char line[96];
        std::snprintf(line, sizeof line, "Match: the fight ends with player one at %g health, player two at %g",
                      Fight.Book.Player1Master.Health, Fight.Book.Player2.Health);
        engine::Log(line);
    }
    EndOfFight.ClearReward();
    if (PauseManager* pause = PauseManager::instance.Get()) pause->ForceDisablePause();
    if (OptionsManager* options = OptionsManager::instance.Get()) options->ForceCloseOptionsMenu();
    if (AudioManager* audio = match::Audio()) {
        audio->DecreaseVolumeMusic_InGame();
        audio->IncreaseVolumeMusic_InGame(kMusicBackAfterSeconds);
    }

    SetShown(Screens.InGameUI, false);
    Round.hasGameEndedByTimer = _hasGameEndedByTimer;
    EndOfFight.ShowTimesUp(Round.hasGameEndedByTimer);
    if (PlayerManager* own = Context.LocalPlayerManager.Get()) {
        own->SetCanvasPlayerIsShowing(false);
        own->SetInputIsEnabled(false);
    }
    if (Round.OnlineOpponentLeftTheGame) {
        SetShown(Screens.Popup_OpponentLeftTheMatch, true);
        co_await engine::WaitForSeconds(kOpponentLeftPopupSeconds);
        SetShown(Screens.Popup_OpponentLeftTheMatch, false);
    }

    match::RaisePlayerDeath(Client(), PlayerWhoLostIsMaster);
    EndOfFight.ShowEndScreen();

    Round.isDraw = _isDraw;
    // By now the remaining device of a left online fight holds the master role.
    const bool lost = Round.isDraw || IsMasterClient() == PlayerWhoLostIsMaster;
    {
        // The fight's counters, its challenge progress (with a goal's gold) and a won
        // mission reach the disk in one write: a kill leaves all of them or none.
        engine::SaveFile::Batch batch;
        if (lost)
            EndOfFight.LocalPlayerLose();
        else
            EndOfFight.LocalPlayerWin();
        SaveFightEnd({.played = true, .won = !lost});
        if (!batch.Commit()) engine::LogError("Match: the end of the fight could not be saved");
    }

    Fight.Coroutine_UpdateTimerInGame.Stop();
    ResetMultiplayerParameters();
    if (IFreeGoldOffer* offer = Installed<IFreeGoldOffer>::Get()) offer->ResetHasReceivedFreeCoins();

    co_await engine::WaitForSeconds(kRewardChoiceAfterSeconds);
    EndOfFight.ShowReward();
}

}  // namespace game
