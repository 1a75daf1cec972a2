// The object pool and the small effect components: strict rotation, a missing tag, copies
// destroyed meanwhile, the duplicate rule, the network templates, and the effects' timing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/fx/AnimTriggerEvent.h"
#include "game/fx/AutoDisable.h"
#include "game/fx/ImpactProjectile.h"
#include "game/fx/LightFlash.h"
#include "game/fx/PooledFX.h"
#include "game/interfaces/IPooledObject.h"
#include "game/managers/PoolManager.h"
#include "net/client/NetworkClient.h"
#include "net/client/SpawnHandler.h"

using namespace engine;
using game::PoolManager;

namespace {

// Counts its hand-outs.
class CountedFX : public Component, public game::IPooledObject {
public:
    // Tells a copy that was restarted from one handed out for the first time, which its active
    // state alone cannot show.
    int spawns = 0;
    int lastPlayerID = 0;
    void OnObjectSpawn(int PlayerID) override {
        ++spawns;
        lastPlayerID = PlayerID;
    }
};

// Turns seconds into frames at 60 a second. The added 0.5 rounds to the nearest frame, so a
// product just below a whole number, such as 20.9999 for 0.35 s, does not lose one. Meant for
// times of zero or more.
void RunSeconds(float seconds) { Runtime::Run(static_cast<long>(seconds * 60.0f + 0.5f)); }

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime is reset before the templates are registered, so each test starts from a
        // fresh world; TearDown resets it again, so nothing is left for the next.
        Runtime::Reset();
        Templates::Register("CountedFX", [](GameObject& root) { root.AddComponent<CountedFX>(); });
        Templates::Register("PlainFX", [](GameObject&) {});
    }
    void TearDown() override { Runtime::Reset(); }

    // A pool manager with these pools, past its first frame.
    static PoolManager& MakePool(std::vector<PoolManager::Pool> pools) {
        // The pools are filled in between adding the component and the first frame, because the
        // manager makes its copies from them during that frame. The returned reference lasts only
        // as long as the manager's object.
        GameObject* go = GameObject::Create("PoolManager");
        auto* pool = go->AddComponent<PoolManager>();
        pool->pools = std::move(pools);
        Runtime::Step();
        return *pool;
    }
};

TEST_F(PoolTest, CopiesAreHandedOutInStrictRotation) {
    PoolManager& pool = MakePool({{"Sparks", "CountedFX", 3, {}}});
    EXPECT_EQ(PoolManager::instance.Get(), &pool);
    std::vector<GameObject*> out;
    for (int i = 0; i < 3; ++i) {
        GameObject* copy = pool.SpawnFromPool("Sparks", {float(i), 0, 0}, Quaternion::Identity(), 1);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->activeSelf());
        out.push_back(copy);
    }
    EXPECT_NE(out[0], out[1]);
    // The third call returned the last copy, so the rotation is back at its start. A copy that is
    // still active is not skipped, which is why the next call gives out[0] with a second
    // OnObjectSpawn, and the one after it gives out[1].
    EXPECT_NE(out[1], out[2]);
    // All three still playing: the fourth restarts the first at its new place.
    GameObject* fourth = pool.SpawnFromPool("Sparks", {9, 0, 0}, Quaternion::Euler(0, 90, 0), 1);
    EXPECT_EQ(fourth, out[0]);
    EXPECT_FLOAT_EQ(fourth->transform().position().x, 9);
    EXPECT_EQ(fourth->GetComponent<CountedFX>()->spawns, 2);
    EXPECT_EQ(fourth->GetComponent<CountedFX>()->lastPlayerID, 1);
    EXPECT_EQ(pool.SpawnFromPool("Sparks", {}, Quaternion::Identity(), 1), out[1]);
}

TEST_F(PoolTest, CopiesWaitInactiveAndATemplateWithoutPooledComponentIsOnlyPlaced) {
    PoolManager& pool = MakePool({{"Plain", "PlainFX", 2, {}}});
    ASSERT_EQ(pool.PoolSize("Plain"), 2u);
    GameObject* copy = pool.SpawnFromPool("Plain", {1, 2, 3}, Quaternion::Identity(), 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_FLOAT_EQ(copy->transform().position().y, 2);
    // Both copies are counted, the one handed out included: being placed does not take a copy out
    // from under the pool.
    EXPECT_EQ(pool.gameObject().transform().childCount(), 2) << "without a parent the copies sit under the pool";
}

TEST_F(PoolTest, AMissingTagWarnsAndGivesNothing) {
    PoolManager& pool = MakePool({{"Sparks", "CountedFX", 1, {}}});
    LogCapture log;
    // Callers get null for an unknown tag and have to check for it. PoolSize answers 0 for the
    // same tag instead of failing.
    EXPECT_EQ(pool.SpawnFromPool("FX Impact Projectile", {}, Quaternion::Identity(), 1), nullptr);
    EXPECT_TRUE(log.Contains("Pool with tag FX Impact Projectile doesnt exist."));
    EXPECT_EQ(pool.PoolSize("FX Impact Projectile"), 0u);
}

TEST_F(PoolTest, ACopyDestroyedMeanwhileGivesNothingAndLeavesTheRotation) {
    PoolManager& pool = MakePool({{"Sparks", "CountedFX", 2, {}}});
    GameObject* first = pool.SpawnFromPool("Sparks", {}, Quaternion::Identity(), 1);
    GameObject* second = pool.SpawnFromPool("Sparks", {}, Quaternion::Identity(), 1);
    // With two copies handed out once each, this one is next in turn. The call that reaches it
    // finds it gone, returns null and drops it, so the size falls from 2 to 1 and later calls give
    // the remaining copy each time.
    Destroy(first);
    Runtime::Step();
    EXPECT_EQ(pool.SpawnFromPool("Sparks", {}, Quaternion::Identity(), 1), nullptr);
    EXPECT_EQ(pool.PoolSize("Sparks"), 1u);
    EXPECT_EQ(pool.SpawnFromPool("Sparks", {}, Quaternion::Identity(), 1), second);
    EXPECT_EQ(pool.SpawnFromPool("Sparks", {}, Quaternion::Identity(), 1), second);
}

TEST_F(PoolTest, ADuplicateRemovesOnlyItsComponentAndAGoneManagerIsNoneToCallers) {
    PoolManager& first = MakePool({{"Sparks", "CountedFX", 1, {}}});
    GameObject* other = GameObject::Create("Another");
    // The second manager notices on its first frame that one is already there and removes itself,
    // but not the object it sits on, which may carry other components.
    other->AddComponent<PoolManager>();
    Runtime::Step();
    EXPECT_EQ(PoolManager::Current(), &first);
    EXPECT_EQ(other->GetComponent<PoolManager>(), nullptr);
    EXPECT_FALSE(other->pendingDestroy()) << "its object stays";

    Destroy(&first.gameObject());
    // No frame has run since the Destroy, so the manager is only pending removal. Current already
    // gives null then, which keeps objects that go away in the same frame from asking it for
    // copies.
    EXPECT_EQ(PoolManager::Current(), nullptr) << "a pool going away is none to its callers";
}

// What the multiplayer client spawns by name is registered with its default source only.
TEST_F(PoolTest, NetworkTemplatesGoToTheClientsDefaultSourceOnly) {
    auto build = [](GameObject& root) { root.AddComponent<CountedFX>(); };
    {
        GameObject* go = GameObject::Create("PoolManager");
        go->AddComponent<PoolManager>()->NetworkSpawnTemplates = {{"NetThing", build}};
        Runtime::Step();
        EXPECT_TRUE(Templates::Has("NetThing"));
    }
    // The second half starts from a fresh world and uses another template name, so the
    // registration above cannot answer for it.
    Runtime::Reset();
    // Refuses all spawns. It is here only to be a source other than the client's default one.
    class NoSpawns final : public net::SpawnHandler {
    public:
        bool CanSpawn(std::string_view) const override { return false; }
        GameObject* Spawn(const net::NetworkSpawn&) override { return nullptr; }
        void Despawn(const net::NetworkSpawn&, GameObject*) override {}
    };
    // The client takes ownership of the handler. It is set before the manager's first frame, when
    // the templates would be registered.
    net::NetworkClient::Default().SetSpawnHandler(std::make_unique<NoSpawns>());
    GameObject* go = GameObject::Create("PoolManager");
    go->AddComponent<PoolManager>()->NetworkSpawnTemplates = {{"OtherThing", build}};
    Runtime::Step();
    EXPECT_FALSE(Templates::Has("OtherThing"));
    // The client is shared by the whole process, so the handler is taken out again rather than
    // left for later tests.
    net::NetworkClient::Default().SetSpawnHandler(nullptr);
}

TEST_F(PoolTest, PooledEffectPlaysFlashesAndHidesAfterItsDelay) {
    Templates::Register("Burst", [](GameObject& root) {
        GameObject* particles = root.CreateChild("Particles");
        // A looping system does not end by itself, so only the delay can hide the copy.
        particles->AddComponent<ParticleSystem>()->loop = true;
        GameObject* lamp = root.CreateChild("Light");
        lamp->AddComponent<Light>()->intensity = 2;
        auto* flash = lamp->AddComponent<game::LightFlash>();
        auto* fx = root.AddComponent<game::PooledFX>();
        // The builder links the effect to the children it has just made, so each copy refers to
        // its own particles and light and not to those of another copy.
        fx->Main_ParticleFX_Go = particles;
        fx->LightFlash = flash;
        fx->EnableDelayDisable = true;
        fx->DelayDisable = 1;
    });
    PoolManager& pool = MakePool({{"Burst", "Burst", 1, {}}});
    GameObject* copy = pool.SpawnFromPool("Burst", {}, Quaternion::Identity(), 1);
    ASSERT_NE(copy, nullptr);
    auto* fx = copy->GetComponent<game::PooledFX>();
    // The builder set neither this light nor Main_ParticleFX; the components look them up from the
    // objects they were given.
    auto* light = fx->LightFlash->light.Get();
    EXPECT_TRUE(fx->Main_ParticleFX->isPlaying());
    EXPECT_FLOAT_EQ(light->intensity, 2);
    // 21 frames, a little past the 18 that the fade of 0.3 s takes.
    RunSeconds(0.35f);
    EXPECT_NEAR(light->intensity, 0, 1e-3f) << "the flash fades out over 0.3 s";

    // Handed out again 0.6 s after the first: the first delay still hides it at 1 s.
    RunSeconds(0.25f);
    pool.SpawnFromPool("Burst", {}, Quaternion::Identity(), 1);
    EXPECT_FLOAT_EQ(light->intensity, 2) << "a second flash starts from full again";
    EXPECT_TRUE(copy->activeSelf());
    // This reaches 0.35 + 0.25 + 0.5 = 1.1 s after the first hand-out. The second one's own delay
    // would end at 1.6 s, so a copy hidden by now was hidden by the first.
    RunSeconds(0.5f);
    EXPECT_FALSE(copy->activeSelf());
}

TEST_F(PoolTest, ImpactSoundAutoDisableAndAnimationRelays) {
    GameObject* go = GameObject::Create("Relay");
    auto* relay = go->AddComponent<game::AnimTriggerEvent>();
    std::vector<int> order;
    relay->EventToSend2 = {[&] { order.push_back(1); }, [&] { order.push_back(2); }};
    relay->SendEvent1();  // nothing bound
    // Calls the method by its name, the way an animation event reaches it. Both bound functions
    // must run, in the order they were bound.
    EXPECT_EQ(go->SendMessage("SendEvent2"), 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    GameObject* holder = GameObject::Create("Holder");
    GameObject* a = GameObject::Create("A");
    auto* off = holder->AddComponent<game::AutoDisable>();
    off->AtStart = true;
    off->Delay = 0.5f;
    off->GoToDisable = {Ref<GameObject>(a)};
    // The settings are in place before this first frame, which starts the delay. The checks then
    // fall at about 0.42 s and 0.62 s, on either side of 0.5 s.
    Runtime::Step();
    RunSeconds(0.4f);
    EXPECT_TRUE(a->activeSelf());
    RunSeconds(0.2f);
    EXPECT_FALSE(a->activeSelf());
    // The holder is not in the list, yet it is switched off along with the objects that are.
    EXPECT_FALSE(holder->activeSelf());

    GameObject* impact = GameObject::Create("Impact");
    auto* sound = impact->AddComponent<AudioSource>();
    sound->clip = "BiteCrush";
    auto* pooled = impact->AddComponent<game::ImpactProjectile>();
    pooled->ImpactSound = sound;
    // Called directly, without a pool and without a frame in between, so the sound has to start
    // within the call itself.
    pooled->OnObjectSpawn(1);
    EXPECT_TRUE(sound->isPlaying());
}

}  // namespace
