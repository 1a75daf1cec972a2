/*
 * Drives the fade overlay and the music tracks frame by frame through the engine runtime and
 * checks opacity, visibility, play state and volume at chosen moments. Each fixture resets the
 * runtime, builds a small object tree by hand and keeps pointers into it; the references a manager
 * works on must be assigned before its first call. Durations become frame counts at 60 per second,
 * with a few spare frames where a fade must have finished. Two clocks matter: a time scale of 0
 * freezes the music fades and the first fade-in's tween, while the ordinary fade-in still
 * completes.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/managers/AudioManager.h"
#include "game/shell/FadeManager.h"

using namespace engine;
using namespace game;

namespace {

// Adding 0.5 before the cast rounds to the nearest frame, so a product just under a whole number
// does not lose one: 0.1 s gives 6.5, cut to 6. This holds for durations of zero or more.
int Frames(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

class FadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        GameObject* root = GameObject::Create("FadeManager");
        overlay = root->CreateChild("FadeNoir");
        image = overlay->AddComponent<Image>();
        // Starts hidden, so an active overlay later proves that the fade itself showed it.
        overlay->SetActive(false);
        // Scene data sets the overlay before the manager wakes.
        fade = root->AddComponent<FadeManager>();
    }
    void TearDown() override { Runtime::Reset(); }
    GameObject* overlay = nullptr;
    Image* image = nullptr;
    FadeManager* fade = nullptr;
};

TEST_F(FadeTest, FadeToBlackStaysAndBlocksThenFadeInStartsFromOpaque) {
    fade->FadeNoir = overlay;
    fade->FadeNoirImage = image;
    fade->FadeToBlack(0.5f);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(image->color().a, 0);
    Runtime::Run(Frames(0.5f) + 1);
    EXPECT_FLOAT_EQ(image->color().a, 1);
    Runtime::Run(120);
    EXPECT_TRUE(overlay->activeSelf()) << "stays black until a fade in";
    EXPECT_TRUE(image->raycastTarget());

    // An opacity between 0 and 1 tells a fade that restarts from 1 apart from one that continues
    // from the current value.
    image->SetAlpha(0.4f);
    fade->StartCoroutine(fade->Coroutine_FadeToWhite(0.5f));
    // No frame has run since StartCoroutine, so the coroutine must set the opacity in its first
    // part, before it waits.
    EXPECT_FLOAT_EQ(image->color().a, 1) << "starts from opaque black whatever the opacity was";
    Runtime::Run(Frames(0.5f) + 3);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(FadeTest, RealTimeFadesIgnoreTimeScaleButTheFirstFadeInsTweenDoesNot) {
    fade->FadeNoir = overlay;
    fade->FadeNoirImage = image;
    Time::SetTimeScale(0);
    fade->StartCoroutine(fade->Coroutine_FadeToWhite(0.5f));
    Runtime::Run(Frames(0.5f) + 3);
    EXPECT_FALSE(overlay->activeSelf()) << "completes on real time while time stands still";

    fade->Start_FirstFadeToWhite();
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(image->color().a, 1);
    Runtime::Run(Frames(0.6f));
    EXPECT_FLOAT_EQ(image->color().a, 1) << "its opacity tween runs on the game clock";
    // 36 + 38 = 74 frames since the start, just past the 72 that make 1.2 s.
    Runtime::Run(Frames(0.6f) + 2);
    EXPECT_FALSE(overlay->activeSelf()) << "hidden 1.2 s of real time after it began";
}

TEST_F(FadeTest, FirstFadeInHidesBeforeItsTweenEnds) {
    fade->FadeNoir = overlay;
    fade->FadeNoirImage = image;
    fade->Start_FirstFadeToWhite();
    EXPECT_NEAR(image->color().r, 0.01f, 1e-6);
    Runtime::Run(Frames(1.2f) + 2);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_GT(image->color().a, 0.0f) << "the 1.2 s tween has not ended when the overlay hides";
}

TEST_F(FadeTest, FadeStartedForAnUnloadedSceneStillCompletes) {
    fade->FadeNoir = overlay;
    fade->FadeNoirImage = image;
    SceneManager::RegisterScene("Next", [] {});
    fade->StartCoroutine(fade->Coroutine_FadeToWhite(0.5f));
    SceneManager::LoadScene("Next");
    Runtime::Run(Frames(0.5f) + 3);
    // The overlay is a child of the manager's object, so this stops the test before the pointer is
    // read if the manager did not outlive the scene load.
    ASSERT_TRUE(FadeManager::instance);
    EXPECT_FALSE(overlay->activeSelf());
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        GameObject* go = GameObject::Create("AudioManager");
        audio = go->AddComponent<AudioManager>();
        auto track = [&](const char* name) {
            auto* s = go->CreateChild(name)->AddComponent<AudioSource>();
            s->clip = name;
            // A looping track does not run out by itself, so isPlaying() turning false points to a
            // stop.
            s->loop = true;
            return s;
        };
        audio->MusicMenu = track("MusicMenu");
        audio->MusicInGame = track("MusicInGame");
    }
    void TearDown() override { Runtime::Reset(); }
    AudioManager* audio = nullptr;
};

TEST_F(MusicTest, PlayDuringAStopFadeTakesTheTrackBackUp) {
    audio->PlayMusic_Menu();
    // Ten frames cover the 0.1 s rise, which takes six.
    Runtime::Run(10);
    EXPECT_FLOAT_EQ(audio->MusicMenu->volume(), 1);
    audio->StopMusic_Menu();
    // Half of the one-second stop fade, so the next play meets it in mid-fall.
    Runtime::Run(30);
    audio->PlayMusic_Menu();
    Runtime::Run(Frames(1.0f) + 5);
    EXPECT_TRUE(audio->MusicMenu->isPlaying()) << "the play replaced the stop fade: the next music is not silenced";
    EXPECT_FLOAT_EQ(audio->MusicMenu->volume(), 1);

    audio->StopMusic_Menu();
    Runtime::Run(Frames(1.0f) + 2);
    EXPECT_FALSE(audio->MusicMenu->isPlaying());
    EXPECT_FLOAT_EQ(audio->MusicMenu->volume(), 0);
    audio->PlayMusic_Menu();
    // Checked before any frame runs: playing resumes at once and only the volume takes time.
    EXPECT_TRUE(audio->MusicMenu->isPlaying());
    Runtime::Run(Frames(0.1f) + 1);
    EXPECT_FLOAT_EQ(audio->MusicMenu->volume(), 1) << "rises from 0 in 0.1 s";
}

TEST_F(MusicTest, AStopDuringTheDuckCancelsItsRise) {
    audio->PlayMusic_InGame();
    Runtime::Run(10);
    audio->DecreaseVolumeMusic_InGame();
    audio->IncreaseVolumeMusic_InGame(2.5f);
    Runtime::Run(20);
    audio->StopMusic_InGame();
    // Longer than the 2.5 s delay plus the half-second rise, so a rise left pending would show by
    // now.
    Runtime::Run(Frames(4.0f));
    EXPECT_FALSE(audio->MusicInGame->isPlaying());
    EXPECT_FLOAT_EQ(audio->MusicInGame->volume(), 0) << "no pending rise brings the stopped track back";
}

TEST_F(MusicTest, ANewFadeReplacesTheOneRunning) {
    audio->PlayMusic_InGame();
    Runtime::Run(10);
    audio->StopMusic_InGame();
    Runtime::Run(10);
    audio->DecreaseVolumeMusic_InGame();  // the end of a fight replaces a stop
    Runtime::Run(Frames(2.0f));
    EXPECT_TRUE(audio->MusicInGame->isPlaying());
    EXPECT_NEAR(audio->MusicInGame->volume(), 0.3f, 1e-4);
    audio->StopMusic_InGame();
    Runtime::Run(10);
    audio->IncreaseVolumeMusic_InGame(0);  // a rise replaces a stop too
    Runtime::Run(Frames(1.0f));
    EXPECT_TRUE(audio->MusicInGame->isPlaying());
    EXPECT_NEAR(audio->MusicInGame->volume(), 1.0f, 1e-4);
}

TEST_F(MusicTest, DuckAtTheEndOfAFightAndBack) {
    audio->PlayMusic_InGame();
    Runtime::Run(10);
    audio->DecreaseVolumeMusic_InGame();
    audio->IncreaseVolumeMusic_InGame(2.5f);
    Runtime::Run(Frames(0.5f) + 1);
    EXPECT_NEAR(audio->MusicInGame->volume(), 0.3f, 1e-4);
    audio->PlayMusic_InGame();
    EXPECT_NEAR(audio->MusicInGame->volume(), 0.3f, 1e-4) << "playing already: left ducked";
    // 31 + 118 = 149 frames since the duck began, one short of the 150 that make 2.5 s.
    Runtime::Run(Frames(2.0f) - 2);
    EXPECT_NEAR(audio->MusicInGame->volume(), 0.3f, 1e-4) << "still ducked before 2.5 s";
    // Brings the total to 183 frames, just past the 180 at which the delay and the half-second
    // rise are both over.
    Runtime::Run(Frames(0.5f) + 4);
    EXPECT_NEAR(audio->MusicInGame->volume(), 1.0f, 1e-4) << "back to 1 by 3 s";
}

TEST_F(MusicTest, NoMusicFadeAdvancesWhileTimeStandsStill) {
    audio->PlayMusic_InGame();
    Runtime::Run(10);
    Time::SetTimeScale(0);
    audio->StopMusic_InGame();
    // Twice the length of the stop fade, so a fade on real time would have silenced the track.
    Runtime::Run(120);
    EXPECT_TRUE(audio->MusicInGame->isPlaying());
    EXPECT_FLOAT_EQ(audio->MusicInGame->volume(), 1);
}

}  // namespace
