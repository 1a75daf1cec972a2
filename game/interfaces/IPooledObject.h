#pragma once
// A pooled object learns through this that the pool handed it out (again).

namespace game {

class IPooledObject {
public:
    virtual ~IPooledObject() = default;
    // PlayerID is passed through as the caller gave it.
    virtual void OnObjectSpawn(int PlayerID) = 0;
};

}  // namespace game
