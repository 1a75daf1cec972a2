/*
 * Checks when a particle system stops playing and when its last particles are gone, counted in
 * frames. The fixture gives it a 0.5 second cycle and a 0.25 second particle lifetime, and the
 * timing tests step the runtime until a state turns false. Playing and being alive are separate
 * states: a stopped system stays alive until its particles fade or are cleared.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        fx = GameObject::Create("GuardFX")->AddComponent<ParticleSystem>();
        fx->duration = 0.5f;
        fx->startLifetime = 0.25f;
    }
    void TearDown() override { Runtime::Reset(); }
    // Steps before it tests, so the result includes the frame in which the state turned false and
    // is at least 1. A state that outlasts the limit gives -1.
    int FramesWhile(bool (ParticleSystem::*state)() const, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            Runtime::Step();
            if (!(fx->*state)()) return i;
        }
        return -1;
    }
    ParticleSystem* fx = nullptr;
};

TEST_F(ParticleSystemTest, StopsByItselfAfterDurationThenParticlesFade) {
    fx->Play();
    // The expected counts fit 60 frames a second: 0.5 s is 30 frames, and the 0.25 s lifetime is
    // another 15 after the stop.
    EXPECT_EQ(FramesWhile(&ParticleSystem::isPlaying), 30);
    EXPECT_TRUE(fx->IsAlive());
    EXPECT_EQ(FramesWhile(&ParticleSystem::IsAlive), 15);
}

TEST_F(ParticleSystemTest, DurationCountsGameTime) {
    Time::SetTimeScale(0.5f);
    fx->Play();
    EXPECT_EQ(FramesWhile(&ParticleSystem::isPlaying), 60);
}

TEST_F(ParticleSystemTest, LoopingKeepsPlayingUntilStopped) {
    fx->loop = true;
    fx->Play();
    Runtime::Run(300);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_LT(fx->time(), 0.5f);
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->IsAlive());
    fx->Clear();
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(ParticleSystemTest, PlayWhilePlayingStartsANewCycle) {
    fx->Play();
    Runtime::Run(20);
    fx->Play();
    EXPECT_EQ(fx->playCount(), 2);
    // A resumed cycle would have only 10 frames left after the 20 already run; 30 shows that it
    // started over.
    EXPECT_EQ(FramesWhile(&ParticleSystem::isPlaying), 30);
}

TEST_F(ParticleSystemTest, ChildrenFollowUnlessToldOtherwise) {
    auto* sparks = fx->gameObject().CreateChild("Sparks")->AddComponent<ParticleSystem>();
    fx->Play(false);
    EXPECT_FALSE(sparks->isPlaying());
    fx->Play();
    EXPECT_TRUE(sparks->isPlaying());
    fx->Stop(false);
    EXPECT_TRUE(sparks->isPlaying());
    fx->Stop();
    EXPECT_FALSE(sparks->isPlaying());
    fx->Clear();
    EXPECT_FALSE(sparks->IsAlive());
}

TEST_F(ParticleSystemTest, ActivationPlaysOnAwakeAndDeactivationRemovesIt) {
    GameObject* go = GameObject::Create("Charging");
    go->SetActive(false);
    auto* p = go->AddComponent<ParticleSystem>();
    p->playOnAwake = true;
    EXPECT_FALSE(p->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(p->IsAlive());

    LogCapture log;
    p->Play();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(log.Contains("inactive particle system \"Charging\""));
}

TEST_F(ParticleSystemTest, DestroyedWhilePlayingIsDropped) {
    fx->loop = true;
    fx->Play();
    Destroy(&fx->gameObject());
    Runtime::Run(3);
    EXPECT_EQ(GameObject::Find("GuardFX"), nullptr);
}

}  // namespace
