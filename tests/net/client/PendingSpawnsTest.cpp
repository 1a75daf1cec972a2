// Which of the client's own spawns a refusal answers: the server names the template for
// some refusals only, and answers a spawn only to refuse it.
#include <gtest/gtest.h>

#include "net/client/PendingSpawns.h"

namespace {

using net::PendingSpawns;

TEST(PendingSpawnsTest, ARefusalGoesToTheOldestWaitingSpawnOfTheNamedTemplate) {
    PendingSpawns pending;
    pending.Add(1001, "Player", 10.0);
    pending.Add(1002, "Projectile", 10.1);
    pending.Add(1003, "Projectile", 10.2);
    pending.Add(1004, "Player", 10.3);
    struct Case {
        const char* detail;
        double now;
        std::int32_t expected;  // 0: none
    };
    const Case cases[] = {
        {"Projectile: 32 live already", 10.5, 1002}, {"", 10.5, 1001},  // no name: the oldest waiting
        {"Arena: not spawnable", 10.5, 1003},                           // a name that is no template counts as none
        {"Player: one is enough", 10.5, 1004},       {"", 10.5, 0},     // nothing waits any more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        auto refused = pending.Refused(c.detail, c.now, 2.0);
        EXPECT_EQ(refused ? refused->viewId : 0, c.expected);
    }
}

TEST(PendingSpawnsTest, ASpawnNoLongerWaitsOnceItsAnswerWouldHaveCome) {
    PendingSpawns pending;
    pending.Add(1001, "Player", 10.0);
    pending.Add(1002, "Projectile", 11.5);
    auto refused = pending.Refused("", 12.5, 2.0);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->viewId, 1002) << "the fighter's spawn, 2.5 s old, was accepted";
    EXPECT_EQ(pending.Count(), 0u);
    EXPECT_EQ(PendingSpawns::NamedTemplate("PlayerVariantAI: x"), "PlayerVariantAI");
    EXPECT_EQ(PendingSpawns::NamedTemplate("room cache full"), "");
}

}  // namespace
