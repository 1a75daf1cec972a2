// A networked component's view follows its object's components: found when it comes
// after the component, gone when it is destroyed, the next one when there are two.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "net/client/NetworkBehaviour.h"
#include "net/client/NetworkView.h"

namespace {

struct Networked : net::NetworkBehaviour {};

TEST(NetworkBehaviourViewTest, TheViewFollowsTheObjectsComponents) {
    engine::Runtime::Reset();
    engine::GameObject* go = engine::GameObject::Create("Networked");
    auto* behaviour = go->AddComponent<Networked>();
    EXPECT_EQ(behaviour->networkView(), nullptr);

    auto* first = go->AddComponent<net::NetworkView>();
    auto* second = go->AddComponent<net::NetworkView>();
    EXPECT_EQ(behaviour->networkView(), first);

    // Destroyed: no longer the view from that call on, though it is freed only later.
    engine::Destroy(first);
    EXPECT_EQ(behaviour->networkView(), second);
    engine::Runtime::Step();
    EXPECT_EQ(behaviour->networkView(), second);

    engine::Destroy(second);
    engine::Runtime::Step();
    EXPECT_EQ(behaviour->networkView(), nullptr);
    engine::Runtime::Reset();
}

}  // namespace
