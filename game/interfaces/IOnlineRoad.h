#pragma once
// The online road (connection, matchmaking, waiting lobby) that the fight-mode menu's
// online button starts on the match manager.
#include "engine/core/Routine.h"
#include "game/interfaces/NotBuiltYet.h"

namespace game {

class MultiplayerManager;
class NullOnlineRoad;

class IOnlineRoad {
public:
    using Null = NullOnlineRoad;
    virtual ~IOnlineRoad() = default;
    // The caller starts the routine on the manager.
    virtual engine::Routine Play_Online1v1(MultiplayerManager& match) = 0;
};

// No online road: the no-internet popup opens, so that the menu has its way back.
class NullOnlineRoad final : public IOnlineRoad {
public:
    engine::Routine Play_Online1v1(MultiplayerManager& match) override;

private:
    NotBuiltYet note_{"online road", "the online button opens the no-internet popup"};
};

}  // namespace game
