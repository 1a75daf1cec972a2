#pragma once
// Shared scaffolding of the physics tests: a clean run per test, stage boxes,
// and a component that records what physics tells its object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"

namespace physicstest {

using namespace engine;

// "<kind>:<other object>@<frame>" for every callback its object receives.
class Recorder : public Component {
public:
    std::vector<std::string> events;
    std::vector<Collision> collisions;
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        events.push_back("enter:" + other.gameObject().name() + "@" + std::to_string(Time::FrameCount()));
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        events.push_back("exit:" + other.gameObject().name() + "@" + std::to_string(Time::FrameCount()));
    }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("hit:" + (c.gameObject ? c.gameObject->name() : std::string("?")) + "@" +
                         std::to_string(Time::FrameCount()));
        collisions.push_back(c);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }

    // A 40 x 1 x 40 slab whose top face is at y = 0.
    static GameObject* Ground(std::string name = "Ground") {
        GameObject* g = GameObject::Create(std::move(name));
        g->SetLayer(LayerMask::NameToLayer("Ground"));
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {40, 1, 40};
        return g;
    }
    static GameObject* Box(std::string name, Vector3 position, Vector3 size, int layer = 0) {
        GameObject* g = GameObject::Create(std::move(name));
        g->SetLayer(layer);
        g->transform().SetPosition(position);
        g->AddComponent<BoxCollider>()->size = size;
        return g;
    }
};

}  // namespace physicstest
