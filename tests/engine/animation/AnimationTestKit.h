/*
 * Gives the animation tests a common fixture, a controller held as JSON text and a component that
 * logs animation events. A test normally puts the controller on an Animator, lets an EventLog on
 * the same object listen for named operations, and steps the runtime; the log then shows which
 * event fired in which frame.
 */
#pragma once
// Shared by the animation tests: a clean run per test and a small controller
// whose timings are easy to count in frames (60 per second).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace animtest {

using namespace engine;

// Attack lists its events from last to first, one of them in normalised time: 0.5 of a 0.5 s clip
// is 0.25 s. The order of the transitions matters too, as the first one that holds is taken.
inline const char* kFixture = R"({
  "name": "Fixture",
  "defaultState": "Idle",
  "parameters": [
    { "name": "Go", "type": "trigger" },
    { "name": "Flag", "type": "bool" },
    { "name": "Speed", "type": "float", "default": 0 },
    { "name": "Count", "type": "int", "default": 0 }
  ],
  "states": [
    { "name": "Idle", "length": 1.0, "loop": true,
      "events": [ { "time": 0.5, "operation": "Beat", "int": 0 } ] },
    { "name": "Attack", "length": 0.5,
      "events": [ { "time": 0.5, "operation": "Mark", "int": 3 },
                  { "normalizedTime": 0.5, "operation": "Mark", "int": 2 },
                  { "time": 0.0, "operation": "Mark", "int": 1 } ] },
    { "name": "Walk", "length": 1.0, "loop": true },
    { "name": "Hold", "length": 1.0, "loop": true },
    { "name": "Hurt", "length": 0.5 }
  ],
  "transitions": [
    { "from": "Any State", "to": "Hurt", "canTransitionToSelf": false, "except": ["Attack"],
      "conditions": [ { "parameter": "Count", "mode": "greater", "threshold": 2 } ] },
    { "from": "Idle", "to": "Attack", "duration": 0.1, "conditions": [ { "parameter": "Go", "mode": "if" } ] },
    { "from": "Attack", "to": "Idle", "exitTime": 1.0 },
    { "from": ["Idle", "Walk"], "to": "Hold", "conditions": [ { "parameter": "Flag", "mode": "if" } ] },
    { "from": "Hold", "to": "Idle", "conditions": [ { "parameter": "Flag", "mode": "ifNot" } ] },
    { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "Speed", "mode": "greater", "threshold": 0.5 } ] },
    { "from": "Walk", "to": "Idle", "conditions": [ { "parameter": "Speed", "mode": "less", "threshold": 0.5 } ] },
    { "from": "Hurt", "to": "Idle", "exitTime": 1.0 }
  ]
})";

// Binds operations and records "<op>(<arg>)@<frame>" for each call.
class EventLog : public Component {
public:
    std::vector<std::string> calls;
    // Optional hook, run after the call is recorded, so a handler that destroys the object or
    // drops the controller still leaves its trace.
    std::function<void(const std::string&, int)> onCall;

    void Listen(const std::string& operation) {
        BindOperation(operation, [this, operation](int arg) {
            calls.push_back(operation + "(" + std::to_string(arg) + ")@" + std::to_string(Time::FrameCount()));
            if (onCall) onCall(operation, arg);
        });
    }
};

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        // Loaded controllers are cached, and one test must not be handed a file loaded by another.
        AnimatorController::ClearCache();
    }
    void TearDown() override { Runtime::Reset(); }

    static std::shared_ptr<const AnimatorController> Fixture() {
        auto c = AnimatorController::FromJson(kFixture, "fixture");
        // An ASSERT cannot be used in a function that returns a value, so null is reported here
        // and still returned.
        EXPECT_NE(c, nullptr);
        return c;
    }
};

}  // namespace animtest
