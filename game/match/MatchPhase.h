#pragma once
// Where the match stands on this device. The match manager changes it in one place
// (MultiplayerManager::SetPhase), which logs every change and refuses a step back.
//
//   Idle ─► Loading ─► DecorLoading ─► StartSent ─► Starting ─► Fighting ─► Ended
//    ▲                                                                         │
//    └──────── (reset before every fight, and once back in the menu) ◄─────────┘
//   any ─► Leaving ─► LoadingMenu ─► Idle           (every road back to the menu)
//
// A road may skip phases (a fight against the computer has no online load; a stage
// started directly goes from Idle to Starting); it never goes back except to Idle.
namespace game {

enum class MatchPhase {
    Idle,          // no match under way: menu, lobby, a room just joined, the reward screen
    Loading,       // the online load has started (RPC_StartLoadGame_Multiplayer ran)
    DecorLoading,  // the decor of this match is chosen and loading
    StartSent,     // the master has both sides ready and sent RPC_GameStart
    Starting,      // RPC_GameStart ran here: dressing, placing, intro
    Fighting,      // the sides of this fight are bound: hits are booked
    Ended,         // the end of the fight runs, up to the reset before the reward
    Leaving,       // disconnected: the way back to the menu runs
    LoadingMenu,   // the way back loads the menu scenes; stage loads are ignored
};

const char* ToString(MatchPhase phase);

// A change that SetPhase allows: forward (skipping is fine), staying, or back to Idle.
constexpr bool IsAllowedPhaseChange(MatchPhase from, MatchPhase to) {
    return to == MatchPhase::Idle || static_cast<int>(to) >= static_cast<int>(from);
}

constexpr bool IsAtLeast(MatchPhase phase, MatchPhase least) {
    return static_cast<int>(phase) >= static_cast<int>(least);
}

// The match under way has passed that step (or is at it). The road back to the menu is
// no match under way: it has passed none.
constexpr bool HasReached(MatchPhase phase, MatchPhase step) {
    return IsAtLeast(phase, step) && !IsAtLeast(phase, MatchPhase::Leaving);
}

}  // namespace game
