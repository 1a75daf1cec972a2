/*
 * Parses controller descriptions from JSON and checks the states, parameters, transitions and
 * events that come out, then how files are found and shared. States and transitions refer to each
 * other by index, and parameters are looked up by the hash of their name, so the tests go from
 * name to index to entry. Damaged input follows one rule: without a usable state there is no
 * controller, and otherwise the bad part is logged and dropped or corrected. The loading tests
 * change SAURIA_CONTENT_DIR, which the whole process shares, and put it back before they end.
 */
#include "engine/animation/AnimatorController.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AnimationTestKit.h"
#include "tests/support/TestFolder.h"

namespace animtest {
namespace {

class AnimatorControllerTest : public AnimationTest {};

TEST_F(AnimatorControllerTest, ReadsStatesEventsAndTransitions) {
    auto c = Fixture();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "Fixture");
    EXPECT_EQ(c->states()[static_cast<size_t>(c->defaultState())].name, "Idle");
    ASSERT_EQ(c->parameters().size(), 4u);
    EXPECT_EQ(c->parameters()[3].type, AnimatorParameterType::Int);
    // Lookup takes the hash and returns the position in the file's parameter list, so 2 is the
    // third one.
    EXPECT_EQ(c->FindParameter(Animator::StringToHash("Speed")), 2);

    const AnimatorState& attack = c->states()[static_cast<size_t>(c->FindState("Attack"))];
    EXPECT_FALSE(attack.loop);
    ASSERT_EQ(attack.events.size(), 3u);
    // Sorted by time; normalised times become seconds.
    EXPECT_EQ(attack.events[0].intArgument, 1);
    // The middle event lies halfway through the half-second clip: 0.5 of 0.5 s is 0.25 s.
    EXPECT_FLOAT_EQ(attack.events[1].time, 0.25f);
    EXPECT_EQ(attack.events[2].intArgument, 3);

    // A list of sources becomes one transition per source.
    EXPECT_EQ(c->TransitionsFrom(c->FindState("Walk")).size(), 2u);
    // The list holds indices into transitions(), not the transitions themselves, hence the second
    // lookup. The exceptions in exceptFrom are state indices in the same way.
    ASSERT_EQ(c->AnyStateTransitions().size(), 1u);
    const AnimatorTransition& any = c->transitions()[static_cast<size_t>(c->AnyStateTransitions()[0])];
    EXPECT_FALSE(any.canTransitionToSelf);
    EXPECT_EQ(any.exceptFrom, std::vector<int>{c->FindState("Attack")});
}

// One damaged description. The name becomes part of the test's name, so it must be unique and made
// of letters and digits; logged is a fragment looked for in the log; loads tells whether a
// controller is still returned.
struct BadCase {
    const char* name;
    const char* json;
    const char* logged;
    bool loads;
};

class BadControllers : public AnimatorControllerTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadControllers, AreLoggedAndDegradeSafely) {
    LogCapture log;
    auto c = AnimatorController::FromJson(GetParam().json, "bad.json");
    EXPECT_EQ(c != nullptr, GetParam().loads);
    EXPECT_TRUE(log.Contains(GetParam().logged)) << ::testing::PrintToString(log.Lines());
    // The source name passed to FromJson must appear in the log, so that whoever reads it knows
    // which file to mend.
    EXPECT_TRUE(log.Contains("bad.json"));
}

// The first four cases leave no state to start in and give null. In the others state A survives,
// so the controller loads and just the faulty transition, condition, event or parameter is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllers,
    ::testing::Values(
        BadCase{"NotJson", "{ states: oops", "not valid JSON", false},
        BadCase{"NotAnObject", "[1, 2]", "not valid JSON", false}, BadCase{"NoStates", "{}", "no usable state", false},
        BadCase{"StatesNotAList", R"({ "states": 3 })", "not a list", false},
        BadCase{"NoLength", R"({ "states": [ { "name": "A" } ] })", "positive length", true},
        BadCase{"DuplicateState", R"({ "states": [ { "name": "A", "length": 1 }, { "name": "A", "length": 2 } ] })",
                "declared twice", true},
        BadCase{"UnknownDefault", R"({ "defaultState": "Z", "states": [ { "name": "A", "length": 1 } ] })",
                "default state", true},
        BadCase{"UnknownTarget", R"({ "states": [ { "name": "A", "length": 1 } ],
                 "transitions": [ { "from": "A", "to": "Z", "exitTime": 1 } ] })",
                "unknown state \"Z\"", true},
        BadCase{"UnknownSource", R"({ "states": [ { "name": "A", "length": 1 } ],
                 "transitions": [ { "from": "Q", "to": "A", "exitTime": 1 } ] })",
                "unknown state \"Q\"", true},
        BadCase{"UnknownParameter", R"({ "states": [ { "name": "A", "length": 1 } ],
                 "transitions": [ { "from": "A", "to": "A", "conditions": [ { "parameter": "Nope" } ] } ] })",
                "unknown parameter", true},
        BadCase{"ModeDoesNotFitType", R"({ "parameters": [ { "name": "T", "type": "trigger" } ],
                 "states": [ { "name": "A", "length": 1 } ],
                 "transitions": [ { "from": "A", "to": "A",
                   "conditions": [ { "parameter": "T", "mode": "greater", "threshold": 1 } ] } ] })",
                "does not fit", true},
        BadCase{"NeitherConditionNorExitTime", R"({ "states": [ { "name": "A", "length": 1 } ],
                 "transitions": [ { "from": "A", "to": "A" } ] })",
                "neither conditions nor an exit time", true},
        BadCase{"EventOutsideClip", R"({ "states": [ { "name": "A", "length": 1,
                 "events": [ { "time": 3, "operation": "X" } ] } ] })",
                "outside the clip", true},
        BadCase{"EventWithoutOperation", R"({ "states": [ { "name": "A", "length": 1,
                 "events": [ { "time": 0.5 } ] } ] })",
                "names no operation", true},
        BadCase{"UnknownParameterType",
                R"({ "parameters": [ { "name": "P", "type": "vector" } ], )"
                R"("states": [ { "name": "A", "length": 1 } ] })",
                "unknown type", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorControllerTest, WhatIsLeftOutOfABrokenFileIsNotUsed) {
    LogCapture log;
    // Of the three source and target pairs written here one survives: A to Z has no target, Q to B
    // has no source, and A to B stays although it shares its list with Q.
    auto c = AnimatorController::FromJson(R"({
      "states": [ { "name": "A", "length": 1, "events": [ { "time": 3, "operation": "X" } ] },
                  { "name": "B", "length": 1 } ],
      "transitions": [ { "from": "A", "to": "Z", "exitTime": 1 },
                       { "from": ["A", "Q"], "to": "B", "exitTime": 1 } ] })",
                                          "partly.json");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->transitions().size(), 1u);
    EXPECT_EQ(c->transitions()[0].to, c->FindState("B"));
    EXPECT_FLOAT_EQ(c->states()[0].events[0].time, 1.0f) << "moved to the end of the clip";
}

TEST_F(AnimatorControllerTest, LoadsFilesRelativeToTheContentFolderAndCachesThem) {
    namespace fs = std::filesystem;
    const fs::path dir = FreshTestFolder("sauria-anim");
    fs::create_directories(dir / "animation");
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before Load reads it.
    std::ofstream(dir / "animation" / "Fixture.json") << kFixture;
    const char* before = std::getenv("SAURIA_CONTENT_DIR");
    // The value is copied because the pointer from getenv may stop being valid once the variable
    // is changed. Afterwards the pointer serves just to tell whether the variable was set.
    std::string saved = before ? before : "";
    ::setenv("SAURIA_CONTENT_DIR", dir.c_str(), 1);

    auto a = AnimatorController::Load("animation/Fixture.json");
    // A detour through the parent folder names the same file, so the cache must recognise the file
    // and not merely the spelling of its path.
    auto b = AnimatorController::Load("animation/../animation/Fixture.json");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b) << "one copy per file";
    {
        // The inner scope limits the capture to the load that is meant to fail.
        LogCapture log;
        EXPECT_EQ(AnimatorController::Load("animation/Missing.json"), nullptr);
        EXPECT_TRUE(log.Contains("cannot be opened"));
    }
    // A variable that was not set is removed again, as setting it to an empty text would be a
    // different state for the tests that follow.
    if (before)
        ::setenv("SAURIA_CONTENT_DIR", saved.c_str(), 1);
    else
        ::unsetenv("SAURIA_CONTENT_DIR");
    fs::remove_all(dir);
}

TEST_F(AnimatorControllerTest, WithoutTheEnvironmentTheBuildsContentFolderIsUsed) {
    // A test binary run by hand, from any folder, finds the fighters' clips all the same.
    const char* before = std::getenv("SAURIA_CONTENT_DIR");
    const std::string saved = before ? before : "";
    ::unsetenv("SAURIA_CONTENT_DIR");
    // The two pieces are joined as adjacent string literals, so SAURIA_SOURCE_DIR has to be a
    // literal and not an expression.
    EXPECT_EQ(AnimatorController::ContentDir(), SAURIA_SOURCE_DIR "/content");
    EXPECT_NE(AnimatorController::Load("animation/Dinosaur.json"), nullptr);
    // If the variable was absent to begin with there is nothing to put back, since the test leaves
    // it absent.
    if (before) ::setenv("SAURIA_CONTENT_DIR", saved.c_str(), 1);
}

TEST_F(AnimatorControllerTest, HashIsStableAndDistinguishesTheFightersNames) {
    // One text is a literal and the other is put together at run time, so the hash must depend on
    // the characters and not on where they are stored.
    EXPECT_EQ(Animator::StringToHash("SpeedZ"), Animator::StringToHash(std::string("Speed") + "Z"));
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
    std::vector<int> ids;
    for (const char* n : {"SpeedZ", "Attack_Bite", "Attack_Head", "Attack_Projectile", "SpecialAttack", "GetHit",
                          "GetHitGuardBroken", "JumpBackwards", "isGuarding", "isDead"})
        ids.push_back(Animator::StringToHash(n));
    // Sorting brings equal ids side by side, which adjacent_find needs to see a duplicate. Two
    // names with one id would be the same parameter or state to the animator.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

}  // namespace
}  // namespace animtest
