// The fighter's sounds: which ones cut an ambient grunt, their variations, and the
// ambient grunt loop of the own fighter.
#include <functional>

#include "FighterTestSupport.h"
#include "engine/audio/AudioSource.h"

using namespace engine;
using namespace game;
using fightertest::GVM;

namespace {

// Puts one own fighter into an offline room for each test and reads results from its audio sources
// or from the recorder's list of plays. The fighter and its audio component are borrowed pointers,
// good until the world is reset in TearDown.
class AudioTest : public fightertest::FighterWorld {
protected:
    // The room has to exist before the spawn, which goes through the client. A failed ASSERT here
    // ends the set-up, and gtest then skips the test body, so tests use both pointers unchecked.
    void SetUp() override {
        FighterWorld::SetUp();
        JoinOfflineRoom();
        GVM::SetCurrentGameState(GameState::VS_AI_InGame);
        own = SpawnOwn();
        ASSERT_NE(own, nullptr);
        audio = own->PlayerAudio.Get();
        Runtime::Step();
    }
    // Counts by the name of the playing object, so grunts of every fighter in the world add up
    // here.
    static int GruntsPlayed() {
        int n = 0;
        for (const AudioPlay& p : AudioRecorder::Plays())
            if (p.object == "Grunts") ++n;
        return n;
    }
    PlayerManager* own = nullptr;
    PlayerAudio* audio = nullptr;
};

TEST_F(AudioTest, EverySourceUnderTheAudioParentIsListedInOrder) {
    // Fatal on a wrong count, because front() and back() on an empty list would be undefined.
    ASSERT_EQ(audio->List_AllAudioSources.size(), 13u);
    EXPECT_EQ(audio->List_AllAudioSources.front().Get(), audio->Footsteps.Get());
    EXPECT_EQ(audio->List_AllAudioSources.back().Get(), audio->JumpBackwards.Get());
}

struct CutCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::function<void(PlayerAudio&)> play;
    bool cutsTheGrunt;
};

class GruntCutTest : public AudioTest, public ::testing::WithParamInterface<CutCase> {};

// Attack, hit and projectile sounds cut an ambient grunt; steps, guard sounds and the
// jump do not.
TEST_P(GruntCutTest, CutsTheAmbientGruntOrNot) {
    audio->PlayGrunt();
    // Without a grunt under way, the cases that expect a cut would pass with nothing to cut.
    ASSERT_TRUE(audio->Grunts->isPlaying());
    // No frame runs between the grunt and this sound, so the grunt can't simply have run out by
    // the check.
    GetParam().play(*audio);
    EXPECT_EQ(!audio->Grunts->isPlaying(), GetParam().cutsTheGrunt);
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, GruntCutTest,
    ::testing::Values(CutCase{"AttackGrunt", [](PlayerAudio& a) { a.Play_AttackGrunt(); }, true},
                      CutCase{"BiteCrush", [](PlayerAudio& a) { a.Play_BiteCrush(); }, true},
                      CutCase{"HeadStrike", [](PlayerAudio& a) { a.Play_HeadStrike(); }, true},
                      CutCase{"GetHitGrunt", [](PlayerAudio& a) { a.Play_GetHitGrunt(); }, true},
                      CutCase{"FireStarter", [](PlayerAudio& a) { a.Play_FireStarter(); }, true},
                      CutCase{"FireProjectileLaunch", [](PlayerAudio& a) { a.Play_FireProjectileLaunch(); }, true},
                      CutCase{"SpecialAttack", [](PlayerAudio& a) { a.Play_SpecialAttack(); }, true},
                      CutCase{"DeathRoar", [](PlayerAudio& a) { a.Play_DeathRoar(); }, true},
                      CutCase{"Footsteps", [](PlayerAudio& a) { a.PlayFootSteps(); }, false},
                      CutCase{"GuardBlocking", [](PlayerAudio& a) { a.Play_GuardBlocking(); }, false},
                      CutCase{"GuardBreaking", [](PlayerAudio& a) { a.Play_GuardBreaking(); }, false},
                      CutCase{"JumpBackwards", [](PlayerAudio& a) { a.Play_JumpBackwards(); }, false}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST_F(AudioTest, VariationsStayInTheirRanges) {
    // The variations are random, so one draw could fall in range by luck; fifty make a wrong bound
    // likely to show.
    for (int i = 0; i < 50; ++i) {
        audio->Play_AttackGrunt();
        EXPECT_GE(audio->AttackGrunt->pitch, 0.95f);
        EXPECT_LE(audio->AttackGrunt->pitch, 1.05f);
        EXPECT_GE(audio->AttackGrunt->volume(), 0.9f);
        EXPECT_LE(audio->AttackGrunt->volume(), 1.0f);
        audio->PlayFootSteps();
        EXPECT_GE(audio->Footsteps->pitch, 0.95f);
        EXPECT_LE(audio->Footsteps->pitch, 1.05f);
        audio->PlayGrunt();
        EXPECT_GE(audio->Grunts->pitch, 0.85f);
        EXPECT_LE(audio->Grunts->pitch, 1.05f);
        const std::string& clip = audio->Grunts->clip;
        EXPECT_TRUE(clip == "Grunt_01" || clip == "Grunt_02" || clip == "Grunt_03") << clip;
    }
}

TEST_F(AudioTest, OwnFighterGruntsEveryNineToFifteenSeconds) {
    ASSERT_TRUE(audio->canGruntLoop) << "the combat reset of the set-up allows it";
    // With waits of at most 15 s plus two frames, five grunts take at most about 75.2 s, which
    // fits in 80 s.
    Run(80);
    std::vector<double> times;
    for (const AudioPlay& p : AudioRecorder::Plays())
        if (p.object == "Grunts") times.push_back(p.time);
    ASSERT_GE(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 9.0 - 1e-6);
        // A grunt can only start on a frame, so the upper bound allows two frames at 60 a second:
        // 15.033 s.
        EXPECT_LE(times[i] - times[i - 1], 15.0 + 2.0 / 60);
    }
}

// After a bite the loop goes on drawing waits but stays silent until the next reset.
TEST_F(AudioTest, HeldLoopKeepsDrawingWaitsButStaysSilent) {
    audio->SetCanGruntLoop(false);
    // Longer than two of the longest waits (30 s), so silence can't come from one long draw.
    Run(40);
    EXPECT_EQ(GruntsPlayed(), 0);
    EXPECT_GE(audio->RandomWait, 9.0f);
    EXPECT_LE(audio->RandomWait, 15.0f);
    audio->SetCanGruntLoop(true);
    // The coroutine was never stopped, so the wait under way ends within 15 s and 16 s must hold a
    // grunt.
    Run(16);
    EXPECT_GE(GruntsPlayed(), 1);
}

TEST_F(AudioTest, ComputerHasNoAmbientGrunts) {
    SpawnComputer();
    // The own fighter's grunts would be counted too, so its loop is stopped before any frame runs
    // beside the computer.
    own->PlayerAudio->StopCoroutineGruntLoop();
    Run(40);
    EXPECT_EQ(GruntsPlayed(), 0);
}

TEST_F(AudioTest, NoGruntClipsIsLoggedNotPlayed) {
    audio->GruntsSounds.clear();
    // Must exist before the call to catch its message.
    LogCapture log;
    audio->PlayGrunt();
    EXPECT_FALSE(audio->Grunts->isPlaying());
    EXPECT_TRUE(log.Contains("no grunt clips"));
}

}  // namespace
