#pragma once
// What a fighter tells the match that keeps the fight's book: a hit it took, and its
// guard going up or down. The live match installs itself (Installed<IFightReports>);
// with no match the fighter's report goes nowhere.
namespace net {
class NetworkPlayer;
}  // namespace net

namespace game {

class IFightReports {
public:
    virtual ~IFightReports() = default;
    // The hit fighter's owner and whether it is the computer.
    virtual void PlayerGetHit_SendRPCToMaster(net::NetworkPlayer* PlayerHit, bool PlayerHitIsAI) = 0;
    virtual void PlayerSetIsGuarding_SendRPCToMaster(net::NetworkPlayer* Player, bool isGuarding, bool isAI) = 0;
};

}  // namespace game
