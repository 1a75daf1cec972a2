/*
 * Checks that an installed AudioOutput is told of sounds as they start, whether played directly,
 * as a one-shot or after a delay, and of nothing once it is removed. The recorder's total is
 * compared at the end as an independent tally.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Keeps the source's name and the clip as strings for each start, in the order they arrive.
struct Heard : AudioOutput {
    struct Start {
        std::string object, clip;
        float scale;
        bool oneShot;
    };
    std::vector<Start> starts;
    void Started(AudioSource& s, const AudioClip& clip, float scale, bool oneShot) override {
        starts.push_back({s.name(), clip, scale, oneShot});
    }
};

TEST(AudioOutputTest, HearsEveryStartedSoundThatTheRecorderRecords) {
    Runtime::Reset();
    Heard heard;
    AudioOutput::Set(&heard);
    auto* source = GameObject::Create("Roar")->AddComponent<AudioSource>();
    source->clip = "DeathRoar";
    source->Play();
    source->PlayOneShot("BiteCrush", 0.5f);
    source->PlayDelayed(1);  // heard when it starts, not when it is asked for
    EXPECT_EQ(heard.starts.size(), 2u);
    // The delay of one second is 60 frames, so 61 steps go just past it.
    for (int i = 0; i < 61; ++i) Runtime::Step();
    // The output is held by pointer and heard is a local, so it must be unset before the test
    // returns.
    AudioOutput::Set(nullptr);
    source->Play();  // none set: nothing more is heard

    ASSERT_EQ(heard.starts.size(), 3u);
    EXPECT_EQ(heard.starts[0].clip, "DeathRoar");
    EXPECT_FALSE(heard.starts[0].oneShot);
    EXPECT_EQ(heard.starts[1].clip, "BiteCrush");
    EXPECT_TRUE(heard.starts[1].oneShot);
    EXPECT_FLOAT_EQ(heard.starts[1].scale, 0.5f);
    EXPECT_EQ(heard.starts[2].clip, "DeathRoar");
    EXPECT_EQ(AudioRecorder::Total(), 4) << "the recorder hears the same plays, and the last one too";
    Runtime::Reset();
}

}  // namespace
