// What the own fighter's player sees with the game's own templates and tunables: at
// biting range, face to face, the middle of the opponent's body is not behind the own
// fighter's head, in the follow view and in the lock-on view; and each touch button
// says what it does, its words shown exactly while the button shows.
#include <cmath>
#include <string>

#include "FighterTestSupport.h"
#include "engine/input/TouchButton.h"
#include "engine/localisation/Localization.h"

using namespace engine;
using namespace game;
using fightertest::GVM;

namespace {

class FramingTest : public fightertest::FighterWorld {
protected:
    void SetUp() override {
        FighterWorld::SetUp();
        JoinOfflineRoom();
        GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    }

    static const Transform* Below(const Transform& t, const std::string& name) {
        for (const Transform* child : t.children()) {
            if (child->gameObject().name() == name) return child;
            if (const Transform* found = Below(*child, name)) return found;
        }
        return nullptr;
    }
    static Vector3 PartOf(PlayerManager& fighter, const char* part) {
        const Transform* t = Below(fighter.transform(), part);
        EXPECT_NE(t, nullptr) << part;
        return t ? t->position() : Vector3{};
    }

    // Degrees between two points as the camera sees them.
    static float Apart(const Transform& cam, Vector3 a, Vector3 b) {
        Vector3 da = (a - cam.position()).Normalized(), db = (b - cam.position()).Normalized();
        return std::acos(Mathf::Clamp(Vector3::Dot(da, db), -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Half the angle a ball of that radius covers from the camera.
    static float AngularRadius(const Transform& cam, Vector3 centre, float radius) {
        return std::asin(Mathf::Clamp01(radius / (centre - cam.position()).Magnitude())) * Mathf::Rad2Deg;
    }
};

TEST_F(FramingTest, AtBitingRangeTheOpponentStandsClearOfTheOwnFightersHead) {
    PlayerManager* own = SpawnOwn({}, 0);
    PlayerManager* computer = SpawnComputer({0, 0, 4.5f}, 180);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(computer, nullptr);
    GVM::SetOpponentPlayerInstance(&computer->gameObject());
    const Camera* lens = camera->GetComponent<Camera>();
    constexpr float kHeadRadius = 0.7f;  // the head's shape, a little more than half its length

    for (bool lockedOn : {false, true}) {
        own->CameraManager->SetIsLockedOn(lockedOn);
        Run(8);
        const Transform& cam = camera->transform();
        const Vector3 head = PartOf(*own, "HeadShape");
        const Vector3 body = PartOf(*computer, "Body_LOD1");
        // The opponent's body is in the picture...
        EXPECT_LT(Apart(cam, cam.position() + cam.forward(), body), lens->fieldOfView * 0.5f) << lockedOn;
        // ...and its middle is not behind the head in front of it.
        const float apart = Apart(cam, head, body), headRadius = AngularRadius(cam, head, kHeadRadius);
        EXPECT_GT(apart, headRadius) << (lockedOn ? "lock-on" : "follow")
                                     << " view: the own fighter's head hides the opponent";
    }
}

TEST_F(FramingTest, EachTouchButtonSaysWhatItDoesWhileItShows) {
    PlayerManager* own = SpawnOwn();
    ASSERT_NE(own, nullptr);
    const struct {
        const char* button;
        const char* term;
    } buttons[] = {{"Button_Attack_Combo", "Fight_ATTACK"},
                   {"Button_Attack_Projectile", "Fight_SHOOT"},
                   {"Button_Guard", "Fight_GUARD"},
                   {"Button_LockOn", "Fight_LOCK_ON"},
                   {"Button_SpecialAttack", "Fight_SPECIAL"}};
    for (const auto& b : buttons) {
        const Transform* caption = Below(own->transform(), std::string(b.button) + "_Text");
        ASSERT_NE(caption, nullptr) << b.button;
        EXPECT_EQ(caption->gameObject().GetComponent<Text>()->text(), Localization::GetTranslation(b.term)) << b.button;
    }
    // The special attack's button hides until its meter is full, and its words with it.
    own->SetCanvasPlayerIsShowing(true);
    TouchButton* special = own->PlayerCombat->Button_SpecialAttack.Get();
    const GameObject& words = Below(own->transform(), "Button_SpecialAttack_Caption")->gameObject();
    for (bool shown : {false, true, false}) {
        shown ? special->Show() : special->Hide();
        Runtime::Step();
        EXPECT_EQ(words.activeSelf(), shown);
    }
}

}  // namespace
