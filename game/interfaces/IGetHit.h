#pragma once
// Something that can take damage and die. CheckIfTargetIsDeadOrNull asks it whether its
// target is dead; no fighter component implements it (the match manager keeps the
// health), so that task only ever sees a missing target.
namespace game {

class IGetHit {
public:
    virtual ~IGetHit() = default;
    virtual void GetHit(float Damage) = 0;
    virtual bool CheckIfIsDead() = 0;
};

}  // namespace game
