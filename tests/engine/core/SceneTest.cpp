/*
 * Checks when scenes are loaded, activated and unloaded relative to the frame, and what happens to
 * the objects in them. Each registered scene builds a single root object with a Marker, and
 * Markers and the scene listener write into one shared log, events. Its order thus shows old
 * objects going, new ones awaking and the load being announced. Tests clear the log after their
 * setup, then step the runtime and compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

std::vector<std::string> events;

struct Marker : Component {
    void Awake() override { events.push_back("Awake " + gameObject().name()); }
    void Start() override { events.push_back("Start " + gameObject().name()); }
    void OnDestroy() override { events.push_back("Destroy " + gameObject().name()); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        events.clear();
        for (const char* name : {"Menu", "Decor", "Base"}) {
            // Each builder owns a copy of its scene's name, so it does not depend on the loop
            // variable when the scene is built later.
            SceneManager::RegisterScene(
                name, [n = std::string(name)] { GameObject::Create(n + "Root")->AddComponent<Marker>(); });
        }
        // The listener shares the log with the Markers, so a test can see that a scene's objects
        // awake before the load is announced.
        listener = SceneManager::AddSceneLoadedListener([](Scene s, LoadSceneMode m) {
            events.push_back("Loaded " + s.name + (m == LoadSceneMode::Single ? " single" : " additive"));
        });
    }
    void TearDown() override { Runtime::Reset(); }
    int listener = 0;
};

TEST_F(SceneTest, LoadInsideAFrameWaitsForTheEndOfTheFrame) {
    // Outside a frame the load happens at once: MenuRoot's Awake is already logged, and wiped by
    // the clear below. Local, created next, belongs to Menu and goes with it.
    SceneManager::LoadScene("Menu");
    GameObject* keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> rk(keeper);
    Ref<GameObject> rl(GameObject::Create("Local"));
    events.clear();

    struct Loader : Component {
        void Update() override {
            // The done flag keeps the second Step from asking for the scene again. stillThere is
            // read right after the request, in the same Update, and is written anew each frame, so
            // it must be checked before the next Step.
            if (!done) SceneManager::LoadScene("Base");
            done = true;
            stillThere = SceneManager::IsSceneLoaded("Menu");
        }
        bool done = false, stillThere = false;
    };
    auto* loader = keeper->AddComponent<Loader>();
    Runtime::Step();
    EXPECT_TRUE(loader->stillThere);
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Menu"));
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Base"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Base");
    EXPECT_TRUE(rk) << "kept alive across the single load";
    EXPECT_FALSE(rl);
    // MenuRoot still gets its Start in this frame, then goes before BaseRoot is built. Keeper and
    // Local have no Marker and leave no entry.
    EXPECT_EQ(events,
              (std::vector<std::string>{"Start MenuRoot", "Destroy MenuRoot", "Awake BaseRoot", "Loaded Base single"}));
    Runtime::Step();
    EXPECT_EQ(events.back(), "Start BaseRoot") << "Start comes after the loaded notification";
}

TEST_F(SceneTest, AsyncAdditiveLoadWithProgressAndHeldActivation) {
    SceneManager::LoadScene("Menu");
    Runtime::Step();
    events.clear();
    SceneManager::SetAsyncLoadFrames(4);
    AsyncOperationPtr op = SceneManager::LoadSceneAsync("Decor", LoadSceneMode::Additive);
    // Set before the first Step, so the load cannot activate early.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 8; ++i) {
        Runtime::Step();
        progress.push_back(op->progress());
    }
    // Loading fills the first 0.9 evenly over the four frames: 0.9 / 4 = 0.225 after one, 0.9
    // after the fourth.
    EXPECT_FLOAT_EQ(progress[0], 0.225f);
    EXPECT_FLOAT_EQ(progress[3], 0.9f);
    EXPECT_FLOAT_EQ(progress[7], 0.9f) << "held at 90 % until activation is allowed";
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Decor"));

    op->allowSceneActivation = true;
    // One frame after the permission the scene is built and progress jumps from 0.9 to 1.
    Runtime::Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Decor"));
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Menu"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu") << "additive loads leave the active scene";
    // There is no Start DecorRoot yet; as with a single load, it waits for a later frame.
    EXPECT_EQ(events, (std::vector<std::string>{"Awake DecorRoot", "Loaded Decor additive"}));

    EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("Decor")));
    GameObject* spawned = GameObject::Create("Spawned");
    // New objects go into the active scene, which is why Spawned disappears with Decor below
    // although Decor's builder did not make it.
    EXPECT_EQ(spawned->sceneHandle(), SceneManager::GetSceneByName("Decor").handle);

    AsyncOperationPtr un = SceneManager::UnloadSceneAsync("Decor");
    Runtime::Step();
    EXPECT_TRUE(un->isDone());
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Decor"));
    EXPECT_EQ(GameObject::Find("Spawned"), nullptr);
    // With the active scene unloaded, the remaining one takes over.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
}

TEST_F(SceneTest, RoutineAwaitsASceneLoad) {
    struct Waiter : Component {
        bool loaded = false;
        Routine Load() {
            auto op = SceneManager::LoadSceneAsync("Decor", LoadSceneMode::Additive);
            op->allowSceneActivation = false;
            // The lambda holds its own copy of the handle, so the operation outlives the wait.
            // Waiting for 1 here would never end, since progress stops at 0.9 until activation is
            // allowed.
            co_await WaitUntil([op] { return op->progress() >= 0.9f; });
            op->allowSceneActivation = true;
            co_await op;
            // On resuming after the await the scene is already loaded, so no extra frame is needed
            // before using it.
            loaded = SceneManager::IsSceneLoaded("Decor");
        }
    };
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    DontDestroyOnLoad(&w->gameObject());
    w->StartCoroutine(w->Load());
    // Twenty frames are an upper bound; only the end state is checked, not the frame in which it
    // comes.
    Runtime::Run(20);
    EXPECT_TRUE(w->loaded);
}

TEST_F(SceneTest, UnknownSceneFailsCleanly) {
    AsyncOperationPtr op = SceneManager::LoadSceneAsync("Nowhere");
    // An unregistered name still gives an operation to read, done and failed at once. The Step
    // then shows that a frame runs normally after the failure.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    Runtime::Step();
}

}  // namespace
