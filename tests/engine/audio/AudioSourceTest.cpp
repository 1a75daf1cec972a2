/*
 * Drives an AudioSource frame by frame and checks when it plays, when it falls silent and what it
 * reports to AudioRecorder. Expected frame counts come from clip lengths set in AudioClips, at 60
 * frames a second, divided by the pitch. Playback runs on real time while delays run on game time,
 * so some tests change the time scale to tell them apart. The runtime and the clip table are reset
 * around each test because both are static.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        AudioClips::Clear();
        // Half a second is 30 frames, the figure many of the counts below rest on.
        AudioClips::SetLength("half", 0.5f);
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->clip = "half";
    }
    void TearDown() override {
        Runtime::Reset();
        AudioClips::Clear();
    }
    // Frames until the source falls silent (or `limit`).
    int FramesUntilSilent(int limit = 1000) {
        // The step comes before the check, so the result is at least 1 and includes the frame in
        // which the sound ended.
        for (int i = 1; i <= limit; ++i) {
            Runtime::Step();
            if (!source->isPlaying()) return i;
        }
        // Still playing at the limit; -1 cannot match an expected frame count.
        return -1;
    }
    AudioSource* source = nullptr;
};

// The expected frames are length / |pitch| * 60: the 0.5 second clip at pitch 2 gives 0.5 / 2 * 60
// = 15, and pitch -2 gives the same.
struct LengthCase {
    const char* name;
    const char* clip;
    float pitch;
    int frames;  // 60 frames a second
};

class ClipLengthTest : public AudioSourceTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ClipLengthTest, NonLoopingClipStopsAfterItsLength) {
    source->clip = GetParam().clip;
    source->pitch = GetParam().pitch;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(FramesUntilSilent(), GetParam().frames);
}

// The clip "nowhere" has no table entry, so it gets the default length of one second, 60 frames.
INSTANTIATE_TEST_SUITE_P(Lengths, ClipLengthTest,
                         ::testing::Values(LengthCase{"FromTable", "half", 1.0f, 30},
                                           LengthCase{"UnknownClipLastsOneSecond", "nowhere", 1.0f, 60},
                                           LengthCase{"DoublePitchHalvesIt", "half", 2.0f, 15},
                                           LengthCase{"HalfPitchDoublesIt", "half", 0.5f, 60},
                                           LengthCase{"NegativePitchPlaysBackwardsAtThatRate", "half", -2.0f, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, PlayWhilePlayingRestartsFromTheStart) {
    source->Play();
    Runtime::Run(20);
    EXPECT_NEAR(source->time(), 20 / 60.0f, 1e-4);
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    // A restart is recorded as a play of its own, unlike a loop coming round.
    EXPECT_EQ(AudioRecorder::Count("half"), 2);
    // A full clip from the restart, not the 10 frames left of the first play.
    EXPECT_EQ(FramesUntilSilent(), 30);
}

TEST_F(AudioSourceTest, PlayStartedInsideAFrameCountsFromThatFrame) {
    // Calls Play from inside the third frame's Update. That frame's own duration must not count
    // towards the clip, so time is still 0 afterwards and the full 30 frames remain.
    struct Starter : Component {
        AudioSource* s = nullptr;
        void Update() override {
            if (Time::FrameCount() == 3) s->Play();
        }
    };
    GameObject::Create("Starter")->AddComponent<Starter>()->s = source;
    Runtime::Run(3);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(FramesUntilSilent(), 30);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilLoopIsCleared) {
    source->loop = true;
    source->Play();
    // 600 frames are ten seconds, or twenty passes of the clip; time() wraps at each pass and so
    // stays below the clip's length.
    Runtime::Run(600);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.5f);
    EXPECT_EQ(AudioRecorder::Count("half"), 1) << "a loop is one play";
    // Clearing loop does not cut the sound off: the current pass plays to its end, which is at
    // most 30 frames away.
    source->loop = false;
    int frames = FramesUntilSilent();
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 30);
}

TEST_F(AudioSourceTest, DelayedPlayWaitsGameTime) {
    Time::SetTimeScale(0.5f);
    source->PlayDelayed(0.25f);  // 30 frames at half speed
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isScheduled());
    Runtime::Run(29);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(AudioRecorder::Total(), 0);
    Runtime::Step();
    EXPECT_TRUE(source->isPlaying());
    ASSERT_NE(AudioRecorder::Last(), nullptr);
    // The record carries game time: 30 frames are 0.5 real seconds, but 0.25 at half speed.
    EXPECT_NEAR(AudioRecorder::Last()->time, 0.25, 1e-4);
}

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeWhileDelaysFreezeWithTheGame) {
    Time::SetTimeScale(0);
    source->Play();
    EXPECT_EQ(FramesUntilSilent(), 30) << "a sound plays out in a paused game";
    source->PlayDelayed(0.1f);
    // The delay would be over after 6 frames at normal speed; with game time stopped, 100 frames
    // leave it pending.
    Runtime::Run(100);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isScheduled());
}

TEST_F(AudioSourceTest, PlayAndStopDropAPendingDelayedPlay) {
    // The delay is 12 frames, so within the 30 frames run below a surviving delayed play would
    // have raised the count to 2.
    source->PlayDelayed(0.2f);
    source->Play();
    Runtime::Run(30);
    EXPECT_EQ(AudioRecorder::Count("half"), 1);

    source->PlayDelayed(0.2f);
    source->Stop();
    EXPECT_FALSE(source->isScheduled());
    Runtime::Run(30);
    EXPECT_EQ(AudioRecorder::Count("half"), 1);
}

TEST_F(AudioSourceTest, DelayedPlayReplacesTheSoundPlayingNow) {
    source->Play();
    // The current sound stops when the delayed play is asked for, not when it starts; the new one
    // follows 6 frames later.
    source->PlayDelayed(0.1f);
    EXPECT_FALSE(source->isPlaying());
    Runtime::Run(6);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(AudioRecorder::Count("half"), 2);
}

TEST_F(AudioSourceTest, OneShotPlaysOverTheClipAndLeavesItAlone) {
    AudioClips::SetLength("blip", 0.1f);
    source->SetVolume(0.8f);
    source->PlayOneShot("blip", 0.5f);
    EXPECT_EQ(source->clip, "half");
    EXPECT_TRUE(source->isPlaying());
    ASSERT_NE(AudioRecorder::Last(), nullptr);
    EXPECT_TRUE(AudioRecorder::Last()->oneShot);
    EXPECT_EQ(AudioRecorder::Last()->clip, "blip");
    // The one-shot's scale multiplies the source's volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(AudioRecorder::Last()->volume, 0.4f);
    EXPECT_EQ(FramesUntilSilent(), 6);

    source->Play();
    source->PlayOneShot("blip");
    // Ten frames outlast the 6-frame blip but not the 30-frame clip under it.
    Runtime::Run(10);
    EXPECT_TRUE(source->isPlaying()) << "the one-shot ending does not end the clip";
    source->PlayOneShot("blip");
    source->Stop();
    EXPECT_FALSE(source->isPlaying()) << "Stop ends one-shots too";
}

TEST_F(AudioSourceTest, RecordsWhatIsHeard) {
    source->SetVolume(0.7f);
    source->pitch = 0.95f;
    source->SetSpatialBlend(1);
    Runtime::Run(3);
    source->Play();
    const AudioPlay* p = AudioRecorder::Last();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->object, "Speaker");
    EXPECT_EQ(p->clip, "half");
    EXPECT_FLOAT_EQ(p->volume, 0.7f);
    EXPECT_FLOAT_EQ(p->pitch, 0.95f);
    EXPECT_FLOAT_EQ(p->spatialBlend, 1.0f);
    EXPECT_NEAR(p->time, 3 / 60.0, 1e-6);
    EXPECT_FALSE(p->oneShot);

    // Muting shows up only as a recorded volume of 0; the play is still recorded and still runs.
    source->mute = true;
    source->Play();
    EXPECT_EQ(AudioRecorder::Last()->volume, 0.0f);
    EXPECT_TRUE(source->isPlaying()) << "a muted source still plays";
}

TEST_F(AudioSourceTest, RefusedPlaysAreLoggedAndLeaveItSilent) {
    LogCapture log;
    source->clip.clear();
    source->Play();
    source->PlayDelayed(0.1f);
    source->PlayOneShot("");
    // Three refusals give three log lines, in two wordings.
    EXPECT_EQ(log.Count("no clip"), 2);
    EXPECT_EQ(log.Count("without a clip"), 1);

    source->clip = "half";
    source->SetEnabled(false);
    source->Play();
    source->PlayOneShot("half");
    EXPECT_EQ(log.Count("inactive source"), 2);
    // Ten frames are longer than the 0.1 second delay asked for above, so a delayed play that was
    // wrongly accepted would have started by now.
    Runtime::Run(10);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isScheduled());
    EXPECT_EQ(AudioRecorder::Total(), 0);
}

TEST_F(AudioSourceTest, DisablingSilencesAndPlayOnAwakePlaysOnEachEnable) {
    source->Play();
    // Deactivating the object silences the source at once, without a step.
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());

    source->playOnAwake = true;
    source->gameObject().SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    source->SetEnabled(true);
    // One play from the direct call, one from reactivating the object and one from enabling the
    // component again.
    EXPECT_EQ(AudioRecorder::Count("half"), 3);
}

TEST_F(AudioSourceTest, PlayOnAwakeFromATemplateBuild) {
    GameObject* go = GameObject::Create("Music");
    auto* music = go->AddComponent<AudioSource>();
    EXPECT_FALSE(music->isPlaying()) << "off by default";

    GameObject* boot = GameObject::Create("Boot");
    // The object is made inactive before the source is added, so clip and playOnAwake can be set
    // before the source is first enabled. Activating it then starts the sound.
    boot->SetActive(false);
    auto* jingle = boot->AddComponent<AudioSource>();
    jingle->clip = "half";
    jingle->playOnAwake = true;
    EXPECT_FALSE(jingle->isPlaying());
    boot->SetActive(true);
    EXPECT_TRUE(jingle->isPlaying());
}

TEST_F(AudioSourceTest, DestroyedWhilePlayingIsDropped) {
    // Looping ensures the sound would still be going when its object is destroyed; the frames
    // after that must run without it and record no further play.
    source->loop = true;
    source->Play();
    Runtime::Step();
    Destroy(&source->gameObject());
    Runtime::Run(5);
    EXPECT_EQ(AudioRecorder::Count("half"), 1);
}

// One expected value serves both volume and spatial blend, as both are clamped to the range 0 to
// 1.
struct ClampCase {
    float in;
    float volume;
};

TEST_F(AudioSourceTest, VolumeAndBlendAreClampedAndNonFiniteRefused) {
    for (ClampCase c : {ClampCase{0.3f, 0.3f}, {-1.0f, 0.0f}, {2.5f, 1.0f}}) {
        source->SetVolume(c.in);
        source->SetSpatialBlend(c.in);
        EXPECT_FLOAT_EQ(source->volume(), c.volume) << c.in;
        EXPECT_FLOAT_EQ(source->spatialBlend(), c.volume) << c.in;
    }
    LogCapture log;
    // The last row left both at 1. Clamping infinity would also give 1, so the log count is what
    // shows that the values were refused.
    source->SetVolume(std::nanf(""));
    source->SetSpatialBlend(INFINITY);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
    EXPECT_EQ(log.Count("refused"), 2);
}

}  // namespace
