/*
 * Checks how mixer parameters are clamped, refused and restored, and how decibels become linear
 * gain. Parameter values are static state, so the fixture resets the runtime around each test; the
 * conversion test reads no parameter and does without it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(AudioMixerTest, MasterVolumeInDecibels) {
    EXPECT_EQ(AudioMixer::GetFloat("MasterVolume"), 0.0f);
    EXPECT_TRUE(AudioMixer::SetFloat("MasterVolume", -20));
    EXPECT_EQ(AudioMixer::GetFloat("MasterVolume"), -20.0f);
    // Gain is 10^(dB/20), so -20 dB gives 10^-1 = 0.1.
    EXPECT_NEAR(AudioMixer::MasterGain(), 0.1f, 1e-6);

    // A finite value out of range is accepted and clamped, so SetFloat still returns true. At the
    // minimum the gain is exactly 0.
    EXPECT_TRUE(AudioMixer::SetFloat("MasterVolume", -500));
    EXPECT_EQ(AudioMixer::GetFloat("MasterVolume"), AudioMixer::MinDecibels);
    EXPECT_EQ(AudioMixer::MasterGain(), 0.0f);
    EXPECT_TRUE(AudioMixer::SetFloat("MasterVolume", 500));
    EXPECT_EQ(AudioMixer::GetFloat("MasterVolume"), AudioMixer::MaxDecibels);
}

TEST_F(AudioMixerTest, UnknownNamesAndBadValuesAreRefused) {
    AudioMixer::SetFloat("MasterVolume", -6);
    EXPECT_FALSE(AudioMixer::SetFloat("NoSuchParameter", -6));
    EXPECT_FALSE(AudioMixer::GetFloat("NoSuchParameter").has_value());
    EXPECT_FALSE(AudioMixer::ClearFloat("NoSuchParameter"));
    EXPECT_FALSE(AudioMixer::SetFloat("MasterVolume", std::nanf("")));
    // Negative infinity is refused, not clamped like -500 would be, and the earlier -6 survives
    // each refusal.
    EXPECT_FALSE(AudioMixer::SetFloat("MasterVolume", -INFINITY));
    EXPECT_EQ(AudioMixer::GetFloat("MasterVolume"), -6.0f);
}

TEST_F(AudioMixerTest, ResetAndClearRestoreDefaults) {
    // The -3 is the value that both ClearFloat and a runtime reset go back to.
    AudioMixer::Expose("MusicVolume", -3, -80, 0);
    AudioMixer::SetFloat("MasterVolume", -40);
    AudioMixer::SetFloat("MusicVolume", -10);
    EXPECT_TRUE(AudioMixer::ClearFloat("MusicVolume"));
    EXPECT_EQ(AudioMixer::GetFloat("MusicVolume"), -3.0f);
    AudioMixer::SetFloat("MusicVolume", -10);
    Runtime::Reset();
    EXPECT_EQ(AudioMixer::GetFloat("MasterVolume"), 0.0f);
    EXPECT_EQ(AudioMixer::GetFloat("MusicVolume"), -3.0f) << "exposed parameters stay, values go back";
}

TEST(AudioMixerGain, DecibelsToLinear) {
    EXPECT_FLOAT_EQ(AudioMixer::DecibelsToLinear(0), 1.0f);
    // 6.0206 / 20 is about 0.30103, and 10 to that power is 2.
    EXPECT_NEAR(AudioMixer::DecibelsToLinear(6.0206f), 2.0f, 1e-4);
    // The formula alone would give 0.0001 here; the bottom of the range is treated as full
    // silence.
    EXPECT_EQ(AudioMixer::DecibelsToLinear(-80), 0.0f);
    EXPECT_EQ(AudioMixer::DecibelsToLinear(std::nanf("")), 0.0f);
}

}  // namespace
