/*
 * Gives each match phase a fixed name as text.
 */
#include "game/match/MatchPhase.h"

namespace game {

const char* ToString(MatchPhase phase) {
    switch (phase) {
        case MatchPhase::Idle: return "Idle";
        case MatchPhase::Loading: return "Loading";
        case MatchPhase::DecorLoading: return "DecorLoading";
        case MatchPhase::StartSent: return "StartSent";
        case MatchPhase::Starting: return "Starting";
        case MatchPhase::Fighting: return "Fighting";
        case MatchPhase::Ended: return "Ended";
        case MatchPhase::Leaving: return "Leaving";
        case MatchPhase::LoadingMenu: return "LoadingMenu";
    }
    // Reached only by a value outside the enum, such as a cast integer; with no default case,
    // compilers can warn when a new phase is not named.
    return "?";
}

}  // namespace game
