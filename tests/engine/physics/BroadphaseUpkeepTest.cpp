// Handing the broadphase a box it already holds is done without Bullet's setAabb: two
// broadphases, one kept by Bullet and one by RelistUnchanged where it applies, must
// stay in the same state frame after frame while some proxies move and others rest.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/BroadphaseUpkeep.h"

using engine::detail::RelistUnchanged;

namespace {

constexpr int kProxies = 14;

struct Side {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::vector<btBroadphaseProxy*> proxies;
    Side() {
        for (int i = 0; i < kProxies; ++i) {
            const btVector3 mn(float(i % 5) * 1.5f, 0, float(i / 5) * 1.5f);
            // Half of them pair with each other, as bodies would with the stage.
            const int group = i % 2 ? 1 : 2;
            proxies.push_back(broadphase.createProxy(mn, mn + btVector3(2, 1, 2), 0,
                                                     reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)), group,
                                                     i % 2 ? -1 : 1, &dispatcher));
        }
    }
    ~Side() {
        for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, &dispatcher);
    }
};

int IndexOf(const btDbvtProxy* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p->m_clientObject)); }

// Everything the broadphase keeps that does not hang on heap addresses.
struct State {
    std::vector<int> lists[btDbvtBroadphase::STAGECOUNT + 1];
    std::vector<int> stages;
    std::set<int> fixedSet;
    std::set<std::pair<int, int>> pairs;
    unsigned calls = 0, done = 0;
    int current = 0;
    bool operator==(const State&) const = default;
};

State Read(Side& s) {
    State st;
    for (int l = 0; l <= btDbvtBroadphase::STAGECOUNT; ++l)
        for (btDbvtProxy* p = s.broadphase.m_stageRoots[l]; p; p = p->links[1]) st.lists[l].push_back(IndexOf(p));
    for (btBroadphaseProxy* bp : s.proxies) {
        auto* p = static_cast<btDbvtProxy*>(bp);
        st.stages.push_back(p->stage);
        if (p->stage == btDbvtBroadphase::STAGECOUNT) st.fixedSet.insert(IndexOf(p));
    }
    btBroadphasePairArray& arr = s.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < arr.size(); ++i) {
        int a = IndexOf(static_cast<btDbvtProxy*>(arr[i].m_pProxy0));
        int b = IndexOf(static_cast<btDbvtProxy*>(arr[i].m_pProxy1));
        st.pairs.insert({std::min(a, b), std::max(a, b)});
    }
    st.calls = s.broadphase.m_updates_call;
    st.done = s.broadphase.m_updates_done;
    st.current = s.broadphase.m_stageCurrent;
    return st;
}

TEST(BroadphaseUpkeepTest, KeepsTheBroadphaseAsSetAabbWould) {
    Side bullet, ours;
    int relisted = 0;
    for (int frame = 0; frame < 80; ++frame) {
        for (int i = 0; i < kProxies; ++i) {
            btVector3 mn, mx;
            bullet.broadphase.getAabb(bullet.proxies[i], mn, mx);
            // A few walk about, one jumps now and then, the rest rest.
            if (i % 4 == 1) mn += btVector3(0.07f, 0, 0.03f * float(frame % 3));
            if (i == 6 && frame % 17 == 0) mn += btVector3(0, 5, 0);
            if (i == 9 && frame > 40) continue;  // stops being updated: moves to the fixed set
            mx = mn + btVector3(2, 1, 2);
            bullet.broadphase.setAabb(bullet.proxies[i], mn, mx, &bullet.dispatcher);
            if (RelistUnchanged(ours.broadphase, ours.proxies[i], mn, mx))
                ++relisted;
            else
                ours.broadphase.setAabb(ours.proxies[i], mn, mx, &ours.dispatcher);
        }
        bullet.broadphase.calculateOverlappingPairs(&bullet.dispatcher);
        ours.broadphase.calculateOverlappingPairs(&ours.dispatcher);
        ASSERT_TRUE(Read(bullet) == Read(ours)) << "frame " << frame;
    }
    EXPECT_GT(relisted, 60 * kProxies / 2) << "the resting proxies take the short way";
    EXPECT_FALSE(Read(bullet).pairs.empty());
    EXPECT_TRUE(Read(bullet).fixedSet.count(10)) << "the proxy left alone reached the fixed set";
}

}  // namespace
