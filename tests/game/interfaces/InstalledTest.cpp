/*
 * Checks that an interface slot hands out the installed implementation while it lives and nothing
 * afterwards, and that only the implementation now in the slot can empty it. The tests make
 * Greeter components on fresh objects, told apart by id, and read the slot back after installing,
 * uninstalling or destroying them. The runtime is reset around each test, so no object made in one
 * is still there for the next.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/interfaces/Installed.h"

namespace {

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual int Greet() = 0;
};

class Greeter : public engine::Component, public IGreeter {
public:
    int id = 0;
    int Greet() override { return id; }
};

using Slot = game::Installed<IGreeter>;

class InstalledTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Runtime::Reset(); }
    void TearDown() override { engine::Runtime::Reset(); }

    static Greeter* Make(int id) {
        auto* g = engine::GameObject::Create("Greeter")->AddComponent<Greeter>();
        g->id = id;
        return g;
    }
};

TEST_F(InstalledTest, TheSlotEmptiesWhenItsComponentIsGone) {
    Greeter* g = Make(1);
    Slot::Install(*g, *g);
    ASSERT_EQ(Slot::Get(), g);
    EXPECT_EQ(Slot::Get()->Greet(), 1);
    engine::Destroy(&g->gameObject());
    // No Uninstall runs here, so within this one step the slot has to notice the component's end
    // by itself.
    engine::Runtime::Step();
    // A caller must never reach a destroyed implementation, uninstalled or not.
    EXPECT_EQ(Slot::Get(), nullptr);
}

TEST_F(InstalledTest, OnlyTheInstalledImplementationEmptiesTheSlot) {
    Greeter* first = Make(1);
    Greeter* second = Make(2);
    Slot::Install(*first, *first);
    Slot::Install(*second, *second);  // a later live one takes the slot
    Slot::Uninstall(*first);          // the replaced one going leaves it
    ASSERT_EQ(Slot::Get(), second);
    Slot::Uninstall(*second);
    EXPECT_EQ(Slot::Get(), nullptr);
}

}  // namespace
