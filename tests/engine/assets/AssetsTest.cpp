/*
 * Exercises the asset loader's hold counting, completion timing and failure handling by stepping
 * the engine one frame at a time. Loads start through Assets or an AssetReference, advance with
 * Runtime::Step or Run, and are then observed from two sides: the handle, and the count and loaded
 * flag kept per key. The loader and the runtime are static state shared by the tests, so the
 * fixture resets both around each one. Tests that set no frame count rely on the default, under
 * which a single step completes a load.
 */
#include "engine/assets/Assets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"

using namespace engine;

namespace {

class AssetsTest : public ::testing::Test {
protected:
    // Runtime::Reset alone leaves registrations in place, so Clear is called as well, and only
    // then are the two hats registered.
    void SetUp() override {
        Runtime::Reset();
        Assets::Clear();
        Assets::RegisterTemplate("CowBoy_Hat", "Item_CowboyHat");
        Assets::RegisterTemplate("Cap_Hat", "Item_CapHat");
    }
    void TearDown() override {
        Runtime::Reset();
        Assets::Clear();
    }
};

TEST_F(AssetsTest, CompletesAfterTheConfiguredFramesWithTheTemplateName) {
    Assets::SetLoadFrames(3);
    AssetHandle h = Assets::LoadAsync("CowBoy_Hat");
    EXPECT_TRUE(h.IsValid());
    // Two of the three frames have passed, so the load is still pending; a pending handle gives an
    // empty template name.
    Runtime::Run(2);
    EXPECT_FALSE(h.IsDone());
    EXPECT_FALSE(Assets::IsLoaded("CowBoy_Hat"));
    EXPECT_EQ(h.TemplateName(), "");
    Runtime::Step();
    ASSERT_TRUE(h.IsDone());
    EXPECT_FALSE(h.Failed());
    EXPECT_EQ(h.TemplateName(), "Item_CowboyHat");
    EXPECT_TRUE(Assets::IsLoaded("CowBoy_Hat"));
}

TEST_F(AssetsTest, ZeroFramesCompletesInsideLoadAsync) {
    // There is no step in this test: with zero frames the handle is already done when LoadAsync
    // returns.
    Assets::SetLoadFrames(0);
    AssetHandle h = Assets::LoadAsync("Cap_Hat");
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(h.TemplateName(), "Item_CapHat");
}

TEST_F(AssetsTest, GenericPayloadIsHandedBack) {
    Assets::Register("Tunables", AssetData{"", std::vector<int>{1, 2, 3}});
    AssetHandle h = Assets::LoadAsync("Tunables");
    Runtime::Step();
    // The payload is read by pointer and by exact type, so a wrong type gives null where a
    // matching one gives the vector.
    ASSERT_NE(h.Payload<std::vector<int>>(), nullptr);
    EXPECT_EQ(h.Payload<std::vector<int>>()->size(), 3u);
    EXPECT_EQ(h.Payload<std::string>(), nullptr);  // another type reads as absent
}

// The count is per asset: each load is a hold, each release drops one.
TEST_F(AssetsTest, TwoLoadsOfOneAssetNeedTwoReleases) {
    AssetHandle first = Assets::LoadAsync("CowBoy_Hat");
    AssetHandle second = Assets::LoadAsync("CowBoy_Hat");
    AssetHandle other = Assets::LoadAsync("Cap_Hat");
    // Holds are counted when LoadAsync is called, before any frame has run, so loads still in
    // progress already count.
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 2);
    EXPECT_EQ(Assets::RefCount("Cap_Hat"), 1);
    Runtime::Step();

    // The count goes from 2 to 1, so the asset stays loaded. Only the released handle turns
    // invalid; the second still reads its result.
    EXPECT_TRUE(Assets::Release(first));
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(second.IsValid());
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 1);
    EXPECT_TRUE(Assets::IsLoaded("CowBoy_Hat"));
    EXPECT_EQ(second.TemplateName(), "Item_CowboyHat");

    // Dropping the last hold unloads the asset at once, without a step, and leaves the other key
    // loaded.
    EXPECT_TRUE(Assets::Release(second));
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 0);
    EXPECT_FALSE(Assets::IsLoaded("CowBoy_Hat"));
    EXPECT_TRUE(Assets::IsLoaded("Cap_Hat"));
}

TEST_F(AssetsTest, AnAssetLoadedAgainAfterItsUnloadStartsFresh) {
    AssetHandle h = Assets::LoadAsync("CowBoy_Hat");
    Runtime::Step();
    // This was the only hold, so the asset is unloaded here and the next load cannot reuse the
    // finished one.
    Assets::Release(h);
    AssetHandle again = Assets::LoadAsync("CowBoy_Hat");
    EXPECT_FALSE(Assets::IsLoaded("CowBoy_Hat"));  // not before its own load completes
    EXPECT_FALSE(again.IsDone());
    Runtime::Step();
    EXPECT_TRUE(Assets::IsLoaded("CowBoy_Hat"));
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 1);
}

// Copies of a handle are one load: after a release through one copy, the
// others read as released too, and a second release is refused.
TEST_F(AssetsTest, DoubleReleaseThroughACopyIsHarmlessAndLogged) {
    // The extra hold exposes a wrong decrement: a second release that was counted would take this
    // key from 1 to 0 and unload it.
    AssetHandle kept = Assets::LoadAsync("CowBoy_Hat");
    AssetHandle h = Assets::LoadAsync("CowBoy_Hat");
    AssetHandle copy = h;
    Runtime::Step();
    LogCapture log;
    EXPECT_TRUE(Assets::Release(h));
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.Result(), nullptr);
    EXPECT_FALSE(Assets::Release(copy));
    EXPECT_TRUE(log.Contains("released twice"));
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 1);  // the other hold is untouched
    EXPECT_TRUE(Assets::IsLoaded("CowBoy_Hat"));
}

TEST_F(AssetsTest, ReleaseOfAnEmptyHandleIsSafeAndLogged) {
    LogCapture log;
    EXPECT_FALSE(Assets::Release(AssetHandle{}));
    EXPECT_EQ(log.Count("empty handle"), 1);
    // A reference that has never loaded has nothing to release, so it is refused too and the count
    // does not fall below 0.
    AssetReference neverLoaded("CowBoy_Hat");
    EXPECT_FALSE(neverLoaded.Release());
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 0);
}

// One way for a load to fail. The name becomes the test's suffix, and errorFragment is looked for
// inside the handle's error text, so it need not be the whole message.
struct FailingCase {
    const char* name;
    const char* key;
    bool markFailing;
    const char* errorFragment;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it, a
// failure would show the struct's raw bytes.
void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.name; }

class AssetsFailureTest : public AssetsTest, public ::testing::WithParamInterface<FailingCase> {};

// A load that cannot succeed still completes, with an error, on the usual schedule.
TEST_P(AssetsFailureTest, CompletesWithAnErrorAndHoldsNothing) {
    const FailingCase& c = GetParam();
    if (c.markFailing) Assets::SetFailing(c.key, true);
    Assets::SetLoadFrames(2);
    LogCapture log;
    AssetHandle h = Assets::LoadAsync(c.key);
    int completions = 0;
    // Attached while the load is pending. Counting the calls, not just noting one, catches a
    // callback that fires twice.
    h.OnCompleted([&](const AssetHandle&) { ++completions; });
    Runtime::Step();
    EXPECT_FALSE(h.IsDone());
    Runtime::Step();
    ASSERT_TRUE(h.IsDone());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(h.Failed());
    EXPECT_NE(h.Error().find(c.errorFragment), std::string::npos) << h.Error();
    EXPECT_EQ(h.Result(), nullptr);
    EXPECT_EQ(h.TemplateName(), "");
    // A failed load gives up its hold by itself: the count is 0 although the handle has not been
    // released yet.
    EXPECT_EQ(Assets::RefCount(c.key), 0);
    EXPECT_FALSE(Assets::IsLoaded(c.key));
    EXPECT_TRUE(log.Contains(c.key));
    // The caller's usual release road stays quiet.
    log.Clear();
    // Release returns true for a failed handle even though the count is already 0, so callers can
    // release without checking for failure first.
    EXPECT_TRUE(Assets::Release(h));
    EXPECT_TRUE(log.Lines().empty());
}

// The lambda turns each case name into part of a test name, so the names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Roads, AssetsFailureTest,
                         ::testing::Values(FailingCase{"Unknown", "No_Such_Hat", false, "unknown asset"},
                                           FailingCase{"MarkedFailing", "Cap_Hat", true, "failed to load"},
                                           FailingCase{"EmptyKey", "", false, "unknown asset"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetsTest, AFailingMarkCanBeLiftedAndLeavesOtherAssetsAlone) {
    Assets::SetFailing("Cap_Hat", true);
    AssetHandle bad = Assets::LoadAsync("Cap_Hat");
    AssetHandle good = Assets::LoadAsync("CowBoy_Hat");
    Runtime::Step();
    EXPECT_TRUE(bad.Failed());
    EXPECT_FALSE(good.Failed());
    // Lifting the mark is followed by a new load: the retry gets its own handle and succeeds,
    // while the earlier handle already ended in failure.
    Assets::SetFailing("Cap_Hat", false);
    AssetHandle retry = Assets::LoadAsync("Cap_Hat");
    Runtime::Step();
    EXPECT_FALSE(retry.Failed());
    EXPECT_TRUE(Assets::IsLoaded("Cap_Hat"));
}

TEST_F(AssetsTest, ReleasedWhileLoadingEndsWithAnErrorAndNoHold) {
    Assets::SetLoadFrames(2);
    AssetHandle h = Assets::LoadAsync("CowBoy_Hat");
    // The hold goes at once, but the handle still completes after its two frames, with an error,
    // so code waiting on it is not left hanging.
    Assets::Release(h);
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 0);
    Runtime::Run(2);
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(h.Failed());
    EXPECT_EQ(h.TemplateName(), "");
    EXPECT_FALSE(Assets::IsLoaded("CowBoy_Hat"));
}

// Completion callbacks run inside the loader's frame step; they may release
// and load again without upsetting the loads that complete with them.
TEST_F(AssetsTest, CallbacksMayReleaseAndLoadDuringCompletion) {
    AssetHandle a = Assets::LoadAsync("CowBoy_Hat");
    AssetHandle b = Assets::LoadAsync("Cap_Hat");
    AssetHandle next;
    // Both loads are due in the same step and this callback runs before b completes. Releasing b
    // here makes it end as failed, and the load started here must wait for a later step even
    // though the loader is in the middle of completing others.
    a.OnCompleted([&](const AssetHandle& done) {
        Assets::Release(done);
        Assets::Release(b);  // not yet completed in this same step
        next = Assets::LoadAsync("CowBoy_Hat");
    });
    Runtime::Step();
    EXPECT_TRUE(a.IsDone());
    EXPECT_TRUE(b.IsDone());
    EXPECT_TRUE(b.Failed());  // released before it finished
    EXPECT_FALSE(next.IsDone());
    // This one hold belongs to next; the hold of a was released in the callback.
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 1);
    EXPECT_EQ(Assets::RefCount("Cap_Hat"), 0);
    Runtime::Step();
    EXPECT_EQ(next.TemplateName(), "Item_CowboyHat");
}

// The reference remembers its last load: reusing that handle adds no hold, and
// once released through any copy the reference reads it as invalid.
TEST_F(AssetsTest, ReferenceRemembersItsLoad) {
    AssetReference hat("CowBoy_Hat");
    EXPECT_FALSE(hat.OperationHandle().IsValid());
    AssetHandle local = hat.LoadAsync();
    AssetHandle other = hat.OperationHandle();  // the second side reuses the load
    EXPECT_EQ(local, other);
    EXPECT_EQ(Assets::RefCount(hat), 1);
    Runtime::Step();
    EXPECT_EQ(other.TemplateName(), "Item_CowboyHat");
    // The release goes through the local copy, not the reference, yet the reference's own handle
    // turns invalid as well.
    Assets::Release(local);
    EXPECT_FALSE(hat.OperationHandle().IsValid());
    EXPECT_EQ(Assets::RefCount(hat), 0);
}

// Component whose coroutine loads its reference, waits, and either records the failure or
// instantiates the loaded template.
class Dresser : public Component {
public:
    AssetReference ref{"CowBoy_Hat"};
    Ref<GameObject> worn;
    bool failedLoad = false;
    Routine Dress() {
        AssetHandle h = ref.LoadAsync();
        // The await resumes on failure as well as success, so Failed must be checked before the
        // template name is used; after a failure that name is empty.
        co_await h;
        if (h.Failed()) {
            failedLoad = true;
            co_return;
        }
        worn = Instantiate(h.TemplateName());
    }
};

TEST_F(AssetsTest, RoutineAwaitsTheHandleAndInstantiatesTheTemplate) {
    // The tag is set by this builder, so finding it on the worn object proves the template was
    // built from the name the handle gave.
    Templates::Register("Item_CowboyHat", [](GameObject& root) { root.SetTag("Hat"); });
    Assets::SetLoadFrames(2);
    auto* d = GameObject::Create("Dresser")->AddComponent<Dresser>();
    d->StartCoroutine(d->Dress());
    // One of the two frames has passed, so the coroutine is still suspended and nothing is worn.
    Runtime::Step();
    EXPECT_FALSE(d->worn);
    Runtime::Run(3);
    ASSERT_TRUE(d->worn);
    EXPECT_TRUE(d->worn->CompareTag("Hat"));
    EXPECT_FALSE(d->failedLoad);
}

TEST_F(AssetsTest, RoutineAwaitingAFailedLoadResumes) {
    Assets::SetFailing("CowBoy_Hat", true);
    auto* d = GameObject::Create("Dresser")->AddComponent<Dresser>();
    d->StartCoroutine(d->Dress());
    // If a failed load did not wake the coroutine, failedLoad would stay false here.
    Runtime::Run(3);
    EXPECT_TRUE(d->failedLoad);
    EXPECT_FALSE(d->worn);
}

TEST_F(AssetsTest, ReleaseUnusedReclaimsOnlyDroppedHandles) {
    // Three loads, one handle kept: the other two go out of scope at once without a release, which
    // leaves their holds counted.
    AssetHandle held = Assets::LoadAsync("CowBoy_Hat");
    { AssetHandle dropped = Assets::LoadAsync("Cap_Hat"); }
    { AssetHandle droppedToo = Assets::LoadAsync("CowBoy_Hat"); }
    Runtime::Step();
    Application::UnloadUnusedAssets();  // the engine sweep leaves the loader alone
    EXPECT_EQ(Assets::RefCount("Cap_Hat"), 1);
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 2);

    LogCapture log;
    // The result counts assets unloaded, not handles dropped. Two dropped handles are logged, but
    // CowBoy_Hat only goes from 2 to 1 because held still keeps it, so the result is 1.
    EXPECT_EQ(Assets::ReleaseUnused(), 1);  // Cap_Hat
    EXPECT_EQ(log.Count("dropped without Release"), 2);
    EXPECT_FALSE(Assets::IsLoaded("Cap_Hat"));
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 1);
    EXPECT_TRUE(Assets::IsLoaded("CowBoy_Hat"));
    EXPECT_TRUE(held.IsValid());
}

TEST_F(AssetsTest, ResetDropsLoadsButKeepsRegistrations) {
    // With five frames, the first load is complete and the second has not advanced at all when the
    // reset comes, so both states are covered.
    Assets::SetLoadFrames(5);
    Assets::SetFailing("Cap_Hat", true);
    AssetHandle loaded = Assets::LoadAsync("CowBoy_Hat");
    Runtime::Run(5);
    AssetHandle inFlight = Assets::LoadAsync("CowBoy_Hat");
    bool called = false;
    inFlight.OnCompleted([&](const AssetHandle&) { called = true; });

    Runtime::Reset();
    EXPECT_FALSE(loaded.IsValid());
    EXPECT_FALSE(inFlight.IsValid());
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 0);
    EXPECT_FALSE(Assets::IsLoaded("CowBoy_Hat"));
    EXPECT_EQ(Assets::LoadFrames(), Assets::DefaultLoadFrames);
    EXPECT_TRUE(Assets::IsRegistered("CowBoy_Hat"));
    // Ten frames is past the five the load needed, so a callback that had survived the reset would
    // have fired by now.
    Runtime::Run(10);
    EXPECT_FALSE(called);  // its owner is gone

    AssetHandle after = Assets::LoadAsync("Cap_Hat");  // the failing mark went with the reset
    // One step is enough because the reset also put the frame count back to its default.
    Runtime::Step();
    EXPECT_EQ(after.TemplateName(), "Item_CapHat");
    EXPECT_EQ(Assets::RefCount("CowBoy_Hat"), 0);
}

}  // namespace
