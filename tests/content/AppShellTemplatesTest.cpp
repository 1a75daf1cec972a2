/*
 * Instantiates the audio and fade templates by name and checks that the references their
 * components rely on are filled in. The fixture registers the content, then resets the runtime and
 * the audio recorder, so that objects and recorded sounds start from nothing in each test. Sounds
 * are checked through the recorder's counts, not by ear.
 */
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "game/managers/AudioManager.h"
#include "game/shell/FadeManager.h"

using namespace engine;
using namespace game;

namespace {

class AppShellTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        content::RegisterAll();
        Runtime::Reset();
        AudioRecorder::Clear();
    }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(AppShellTemplatesTest, EverySceneBootsAnAudioManagerAndOnlyTheFirstStays) {
    GameObject* first = Instantiate("AudioManager");
    // Held in a Ref because the duplicate is gone after the step; the Ref then tests false, where
    // a raw pointer would dangle.
    Ref<GameObject> second(Instantiate("AudioManager"));
    Runtime::Step();
    EXPECT_FALSE(second);
    ASSERT_EQ(AudioManager::instance.Get(), first->GetComponent<AudioManager>());
    AudioManager& audio = *AudioManager::instance;
    for (auto* source :
         {audio.Click_Select.Get(), audio.Coins1.Get(), audio.GetReadyFight.Get(), audio.MusicMenu.Get()})
        ASSERT_NE(source, nullptr);
    audio.Play_Click_Select();
    audio.PlayMusic_Menu();
    EXPECT_EQ(AudioRecorder::Count("Click_Select"), 1);
    EXPECT_EQ(AudioRecorder::Count("MusicMenu"), 1);
    EXPECT_TRUE(audio.MusicMenu->loop);
}

TEST_F(AppShellTemplatesTest, FadeManagerFindsItsOverlay) {
    Instantiate("FadeManager");
    ASSERT_TRUE(FadeManager::instance);
    ASSERT_TRUE(FadeManager::instance->FadeNoirImage);
    FadeManager::instance->FadeToBlack(0.5f);
    // The half-second fade has to be complete within these 32 frames, as the overlay's alpha is
    // expected to be exactly full.
    Runtime::Run(32);
    EXPECT_TRUE(FadeManager::instance->FadeNoir->activeSelf());
    EXPECT_FLOAT_EQ(FadeManager::instance->FadeNoirImage->color().a, 1);
}

}  // namespace
