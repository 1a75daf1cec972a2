/*
 * Logs changes of the run's game state by comparing it with one remembered value, the last state
 * logged. SetGameState and the per-frame Check both update that value, so a change logged at once
 * is not logged again at the end of the frame.
 */
#include "game/state/GameStateLog.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

GameState& LastLogged() {
    static GameState last = GVM::CurrentGameState;
    return last;
}

}  // namespace

std::string GameStateLog::Line(GameState from, GameState to) {
    return std::string("GameState: ") + ToString(from) + " -> " + ToString(to);
}

void SetGameState(GameState state) {
    GameStateLog::Check();  // a direct write made earlier keeps its own line
    const GameState from = GVM::CurrentGameState;
    GVM::SetCurrentGameState(state);
    LastLogged() = state;
    if (from != state) engine::Log(GameStateLog::Line(from, state));
}

void GameStateLog::Check() {
    GameState& last = LastLogged();
    if (GVM::CurrentGameState == last) return;
    engine::Log(Line(last, GVM::CurrentGameState));
    last = GVM::CurrentGameState;
}

void GameStateLog::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Starts the watch from the present state, so a direct write made earlier and not yet checked
    // gets no line.
    LastLogged() = GVM::CurrentGameState;
    engine::Runtime::AddSystem(engine::FramePhase::AfterLateUpdate, "game state log", [] { Check(); });
}

}  // namespace game
