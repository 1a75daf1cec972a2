#pragma once
// Every change of the run state's CurrentGameState as one plain log line:
//   GameState: None -> VS_AI_InGame
// SetGameState changes it and logs at once. The watch (Install) logs, once per frame,
// a change that was made by writing CurrentGameState directly, so a headless run shows
// every change whoever makes it.
#include "game/state/GlobalVariablesManager.h"

namespace game {

void SetGameState(GameState state);

class GameStateLog {
public:
    // Adds the per-frame watch (once per process; later calls do nothing).
    static void Install();
    // The watch's step: logs the current state when it differs from the last one logged.
    static void Check();
    // The line for a change.
    static std::string Line(GameState from, GameState to);
};

}  // namespace game
