#pragma once
// The built-in decorators. Those that run their child again (Repeater,
// UntilSuccess, UntilFailure) run it at most once per tick, so a child that
// finishes at once cannot hold the frame.
#include "engine/bt/ParentTask.h"

namespace engine::bt {

// Success for Failure and the other way round; Running passes.
class Inverter : public Decorator {
public:
    TaskStatus OnUpdate() override;
    std::optional<TaskStatus> Reevaluate() override;
};

// Success once the child finishes, whatever it gave.
class Succeeder : public Decorator {
public:
    TaskStatus OnUpdate() override;
};

// Failure once the child finishes, whatever it gave.
class Failer : public Decorator {
public:
    TaskStatus OnUpdate() override;
};

// Runs the child "count" times (default 1), or for ever with "forever": true;
// succeeds after the last run. With "endOnFailure": true a failing run ends it
// with Failure. A count of 0 or less succeeds without running the child.
class Repeater : public Decorator {
public:
    int count = 1;
    bool forever = false;
    bool endOnFailure = false;

    void Fields(TaskFields& f) override;
    void OnStart() override { done_ = 0; }
    TaskStatus OnUpdate() override;

private:
    int done_ = 0;
};

// Runs the child again until it succeeds, then succeeds.
class UntilSuccess : public Decorator {
public:
    TaskStatus OnUpdate() override;
};

// Runs the child again until it fails, then fails (wrap it in a Succeeder to go on).
class UntilFailure : public Decorator {
public:
    TaskStatus OnUpdate() override;
};

// Once the child has finished, fails at once without running it for "seconds" of
// game time (default 1); otherwise passes the child's status. Kept across restarts.
class Cooldown : public Decorator {
public:
    float seconds = 1.0f;

    void Fields(TaskFields& f) override;
    TaskStatus OnUpdate() override;

private:
    double readyAt_ = -1.0;
};

}  // namespace engine::bt
