// The own fighter's joystick movement and turning, the 15-unit turn towards the
// opponent, the attack dashes, the head look-at and the streamed movement magnitude.
#include <cmath>

#include "FighterTestSupport.h"
#include "engine/animation/LookAtIK.h"
#include "engine/input/Joystick.h"
#include "net/client/NetworkStream.h"

using namespace engine;
using namespace game;
using fightertest::AngleGap;
using fightertest::GVM;
using fightertest::Yaw;

namespace {

// Drops the height, so settling on the ground or any other vertical shift does not count as
// movement.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

class MovementTest : public fightertest::FighterWorld {
protected:
    void SetUp() override {
        FighterWorld::SetUp();
        JoinOfflineRoom();
        GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    }
    // The own fighter with its input and controls on, filmed by a camera that stays put
    // looking along cameraYaw.
    PlayerManager* Ready(Vector3 position = {}, float yaw = 0, float cameraYaw = 0) {
        PlayerManager* pm = SpawnOwn(position, yaw);
        // The function returns a value, and the ASSERT macros need one that returns void, so the
        // null check can be no more than an EXPECT.
        EXPECT_NE(pm, nullptr);
        // The stick is read relative to the camera. A camera that followed the fighter would turn
        // the meaning of a held stick during the run, so following is off before the fixed
        // rotation is set. The pitch of 20 degrees must not leak into the flat directions that the
        // tests expect.
        pm->CameraManager->CameraManagerIsEnable = false;
        camera->transform().SetRotation(Quaternion::Euler(20, cameraYaw, 0));
        pm->SetInputIsEnabled(true);
        pm->SetCanvasPlayerIsShowing(true);
        return pm;
    }
    static void Stick(PlayerManager& pm, float x, float y) { pm.PlayerMovement->JoystickMovement->SetInput(x, y); }
    static float SpeedZ(PlayerManager& pm) { return pm.GetCurrentAnimator()->GetFloat("SpeedZ"); }
};

// The expected direction may have any length, since the test normalises it: (-1, 0, -1) simply
// stands for the diagonal.
struct StickCase {
    Vector2 stick;
    float cameraYaw;
    Vector3 expectedDirection;
};

class StickTest : public MovementTest, public ::testing::WithParamInterface<StickCase> {};

// The deflection only sets the direction: any push off centre runs at the full speed.
TEST_P(StickTest, RunsAtSixUnitsPerSecondAlongTheCameraRelativeStick) {
    const StickCase& c = GetParam();
    PlayerManager* pm = Ready({}, 0, c.cameraYaw);
    Stick(*pm, c.stick.x, c.stick.y);
    Runtime::Step();  // Start, then the first moving frame
    Vector3 start = pm->transform().position();
    Run(1.0f);
    Vector3 moved = Flat(pm->transform().position() - start);
    EXPECT_NEAR(moved.Magnitude(), 6.0f, 0.05f);
    Vector3 want = c.expectedDirection.Normalized();
    // A dot product of 0.999 between unit vectors allows an error of about 2.6 degrees.
    EXPECT_GT(Vector3::Dot(moved.Normalized(), want), 0.999f);
    EXPECT_NEAR(SpeedZ(*pm), 1.0f, 1e-4f);
    EXPECT_NEAR(pm->PlayerMovement->GetDirectionMagnitude(), 1.0f, 1e-4f);
    // By then it faces where it runs.
    EXPECT_LT(AngleGap(Yaw(pm->transform()), std::atan2(want.x, want.z) * Mathf::Rad2Deg), 2.0f);
}

// The pushes of 0.2 and of 0.3 on both axes must reach the full 6 units per second just like the
// full ones. With the camera turned by 90 degrees, stick up means +X and stick right means -Z.
INSTANTIATE_TEST_SUITE_P(Sticks, StickTest,
                         ::testing::Values(StickCase{{0, 1}, 0, {0, 0, 1}}, StickCase{{0.2f, 0}, 0, {1, 0, 0}},
                                           StickCase{{-0.3f, -0.3f}, 0, {-1, 0, -1}}, StickCase{{0, 1}, 90, {1, 0, 0}},
                                           StickCase{{1, 0}, 90, {0, 0, -1}}));

TEST_F(MovementTest, GuardStopsMovingAndTurning) {
    PlayerManager* pm = Ready();
    // The guard goes up before the stick is pushed, so the fighter must not take even a first step
    // or a partial turn.
    pm->PlayerCombat->isGuarding = true;
    Stick(*pm, 1, 0);
    Run(0.5f);
    EXPECT_LT(Flat(pm->transform().position()).Magnitude(), 1e-4f);
    EXPECT_LT(AngleGap(Yaw(pm->transform()), 0), 0.01f);
    EXPECT_EQ(SpeedZ(*pm), 0.0f);
}

TEST_F(MovementTest, WithoutCanMoveItStillTurnsButKeepsItsPlaceAndRunAnimation) {
    PlayerManager* pm = Ready();
    PlayerManager* cpu = SpawnComputer({5, 0, 0});
    Stick(*pm, 0, 1);
    // Runs first so that SpeedZ is 1 when movement is blocked. The last check can then show that
    // the value is frozen and not reset.
    Run(0.2f);
    ASSERT_NEAR(SpeedZ(*pm), 1.0f, 1e-4f);
    pm->PlayerMovement->canMove = false;
    pm->PlayerMovement->StopAndTurn_TowardsOpponent();
    Vector3 at = pm->transform().position();
    // Measured from where the short run ended, about a unit along +Z, so the wanted yaw is
    // somewhat over 90. The stick is still held towards +Z, yet the opponent's direction has to
    // win.
    Vector3 toOpponent = cpu->transform().position() - at;
    Run(1.0f);
    EXPECT_LT(Flat(pm->transform().position() - at).Magnitude(), 1e-4f);
    EXPECT_LT(AngleGap(Yaw(pm->transform()), std::atan2(toOpponent.x, toOpponent.z) * Mathf::Rad2Deg), 2.0f)
        << "turned towards the opponent";
    EXPECT_NEAR(SpeedZ(*pm), 1.0f, 1e-4f) << "no SpeedZ update while it may not move";
}

struct TurnCase {
    float opponentDistance;  // along +X; < 0: no opponent
    bool turns;
};

class TurnTowardsOpponentTest : public MovementTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTowardsOpponentTest, OnlyStrictlyWithinFifteenUnits) {
    PlayerManager* pm = Ready();
    if (GetParam().opponentDistance >= 0) SpawnComputer({GetParam().opponentDistance, 0, 0});
    // The direction starts at +Z and the opponent stands along +X. A refused turn therefore shows
    // as the old value, and an accepted one as the unit vector (1, 0, 0).
    pm->PlayerMovement->direction = {0, 0, 1};
    pm->PlayerMovement->StopAndTurn_TowardsOpponent();
    Vector3 expected = GetParam().turns ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
    EXPECT_LT((pm->PlayerMovement->direction - expected).Magnitude(), 1e-5f);
}

// The limit itself is excluded: 14.9 turns and 15.0 does not. The negative distance spawns no
// opponent, and the call must cope with that and leave the direction alone.
INSTANTIATE_TEST_SUITE_P(Distances, TurnTowardsOpponentTest,
                         ::testing::Values(TurnCase{14.9f, true}, TurnCase{15.0f, false}, TurnCase{16.0f, false},
                                           TurnCase{-1, false}));

TEST_F(MovementTest, ReleasingTheStickKeepsTheLastFacing) {
    PlayerManager* pm = Ready();
    Stick(*pm, 1, 0);
    Run(1.0f);
    ASSERT_LT(AngleGap(Yaw(pm->transform()), 90), 2.0f);
    float facing = Yaw(pm->transform());
    pm->PlayerMovement->JoystickMovement->Release();
    Run(1.0f);
    EXPECT_LT(AngleGap(Yaw(pm->transform()), facing), 0.5f);
    // The direction falls to zero on release, so the facing cannot be computed from it any more
    // and has to be held from the last turn.
    EXPECT_EQ(pm->PlayerMovement->direction, Vector3::Zero());
    EXPECT_EQ(SpeedZ(*pm), 0.0f);
}

// A stick already held on the very first frame asks for no facing yet: the fighter must
// keep the facing it was placed with rather than snap to a made-up one.
TEST_F(MovementTest, FirstFrameWithTheStickHeldKeepsThePlacedFacing) {
    // Placed at 180 with the stick towards 0, the fighter has the largest possible turn ahead, so
    // a snap would be plain to see. After the second frame it must have left 180 by over 1 degree
    // and still be over 90 away from 0.
    PlayerManager* pm = Ready({}, 180);
    Stick(*pm, 0, 1);
    Runtime::Step();
    EXPECT_TRUE(pm->transform().rotation().IsFinite());
    EXPECT_LT(AngleGap(Yaw(pm->transform()), 180), 0.5f);
    Runtime::Step();
    float yaw = Yaw(pm->transform());
    EXPECT_GT(AngleGap(yaw, 180), 1.0f) << "then it turns towards the stick";
    EXPECT_GT(AngleGap(yaw, 0), 90.0f) << "gradually";
}

TEST_F(MovementTest, ResetFacesTheCentreAndKeepsTheFacingOnTheCentre) {
    PlayerManager* away = Ready({0, 0, 10}, 30);
    Runtime::Step();
    // From (0, 0, 10) the centre lies along -Z, which is yaw 180. The start at 30 makes sure that
    // the facing comes from the reset.
    away->PlayerMovement->Reset();
    Runtime::Step();
    EXPECT_LT(AngleGap(Yaw(away->transform()), 180), 0.5f);

    // On the centre there is nothing to face: the fighter keeps its facing.
    away->transform().SetPosition({0, 0, 0});
    // On the centre the vector to it is zero and has no direction. Normalising it or building a
    // rotation from it could give NaN, hence the IsFinite check, and the 120 set here must
    // survive.
    away->transform().SetRotation(Quaternion::Euler(0, 120, 0));
    away->PlayerMovement->Reset();
    Run(0.5f);
    EXPECT_TRUE(away->transform().rotation().IsFinite());
    EXPECT_LT(AngleGap(Yaw(away->transform()), 120), 0.5f);
    EXPECT_TRUE(away->PlayerMovement->canMove);
    EXPECT_EQ(away->PlayerMovement->GetDirectionMagnitude(), 0.0f);
}

// ---- dashes ------------------------------------------------------------------------------------

TEST_F(MovementTest, DashForwardPushesTwentyUnitsPerSecondAlongTheFacing) {
    PlayerManager* pm = Ready({}, 90);
    Runtime::Step();
    Vector3 start = pm->transform().position();
    // Pushing at 20 units per second for 0.15 s gives 3 units. Yaw 90 makes that +X, so a push
    // along a fixed world axis would fail the check on z. The run of 0.5 s leaves time to see that
    // the dash ends.
    pm->PlayerMovement->DashForward(0.15f);
    EXPECT_FALSE(pm->PlayerMovement->canMove);
    Run(0.5f);
    Vector3 moved = Flat(pm->transform().position() - start);
    EXPECT_NEAR(moved.x, 3.0f, 0.1f);
    EXPECT_NEAR(moved.z, 0.0f, 0.01f);
    EXPECT_FALSE(pm->PlayerMovement->canMove) << "the end of the attack gives it back";
}

TEST_F(MovementTest, SecondDashRestartsWithAFreshTimer) {
    PlayerManager* pm = Ready({}, 0);
    Runtime::Step();
    float start = pm->transform().position().z;
    pm->PlayerMovement->DashForward(0.15f);
    Runtime::Run(4);  // 5 steps so far
    // Starts the second dash while the first has time left. Keeping the old timer would end at 9
    // steps or 3 units, and adding both dashes would give 18 steps or 6 units. The restart gives
    // 14 steps, about 4.67 units.
    pm->PlayerMovement->DashForward(0.15f);
    Run(0.5f);
    // 5 steps of the first dash and all 9 of the second, each 20/60 of a unit.
    EXPECT_NEAR(pm->transform().position().z - start, 14 * 20.0f / 60.0f, 0.1f);
}

TEST_F(MovementTest, RecoilPushesFortyUnitsPerSecondTowardsTheOpponent) {
    PlayerManager* pm = Ready();
    SpawnComputer({0, 0, 30});
    Runtime::Step();
    // In spite of its name the push goes towards the opponent, here along +Z. In 0.1 s there are 6
    // steps of 40/60 each, which makes 4 units and ends well short of the opponent at 30.
    pm->PlayerMovement->RecoilBackward(0.1f);
    Run(0.5f);
    EXPECT_NEAR(pm->transform().position().z, 6 * 40.0f / 60.0f, 0.1f);
}

// A remote copy is placed by the network; a push of its own would run ahead of it.
TEST_F(MovementTest, RemoteCopyIsNotMovedByItsDash) {
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    Ready();
    PlayerManager* copy = MakeRemoteCopy("Player", "Trike", {0, 0, 12}, 180);
    Runtime::Step();
    Vector3 at = copy->transform().position();
    // Both kinds of push are tried on the copy, one right after the other, since either could move
    // it away from the place the network gave it.
    copy->PlayerMovement->DashForward(0.15f);
    copy->PlayerMovement->RecoilBackward(0.15f);
    Run(0.5f);
    EXPECT_LT((copy->transform().position() - at).Magnitude(), 1e-4f);
    EXPECT_FALSE(copy->PlayerMovement->canMove);
}

// ---- look-at -------------------------------------------------------------------------------

TEST_F(MovementTest, LookAtHalvesRatherThanStops) {
    PlayerManager* pm = Ready();
    PlayerManager* cpu = SpawnComputer();
    LookAtIK* look = pm->PlayerMovement->LookAnimator();
    ASSERT_NE(look, nullptr);
    pm->PlayerMovement->EnableLookAnimator(true, &cpu->transform());
    EXPECT_EQ(look->weight, 1.0f);
    EXPECT_EQ(look->target(), &cpu->transform());
    // Switching off lowers the weight to a half and does not reach zero, so the head still follows
    // a little. Passing null must not clear the target, because the remaining weight needs
    // something to look at.
    pm->PlayerMovement->EnableLookAnimator(false, nullptr);
    EXPECT_EQ(look->weight, 0.5f);
    EXPECT_EQ(look->target(), &cpu->transform()) << "no target given keeps the current one";
}

// ---- streaming ---------------------------------------------------------------------------------

TEST_F(MovementTest, OwnerStreamsItsMagnitudeAndTheCopyPlaysItsRun) {
    PlayerManager* pm = Ready();
    Stick(*pm, 0, 1);
    Run(0.2f);
    net::NetworkStream out;
    // True makes the call write and false makes it read. The stream holds a single float, and a
    // second value on one side would put the reading side out of step.
    pm->PlayerMovement->OnSerializeView(out, true);
    ASSERT_EQ(out.Count(), 1u);
    ASSERT_TRUE(out.Values()[0].GetFloat().has_value());
    EXPECT_NEAR(*out.Values()[0].GetFloat(), 1.0f, 1e-4f);

    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    PlayerManager* copy = MakeRemoteCopy("Player", "Trike");
    // A value between 0 and 1 shows that the copy takes over the number itself, for its magnitude
    // and its animation alike, rather than just whether the fighter runs.
    net::NetworkStream in(net::ValueArray{0.75f});
    copy->PlayerMovement->OnSerializeView(in, false);
    EXPECT_EQ(copy->PlayerMovement->GetDirectionMagnitude(), 0.75f);
    EXPECT_EQ(SpeedZ(*copy), 0.75f);
}

TEST_F(MovementTest, StreamedValueThatIsNotAFloatIsNotApplied) {
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    PlayerManager* copy = MakeRemoteCopy("Player", "Trike");
    // A good value comes first, so a bad one that was wrongly applied as 0 would be noticed
    // against the 0.5.
    net::NetworkStream good(net::ValueArray{0.5f});
    copy->PlayerMovement->OnSerializeView(good, false);
    // The four bad streams are empty, a text, a bool and a NaN. The last has the right type and
    // still must be refused, as a NaN would pass into the animator and the magnitude.
    for (net::ValueArray bad : {net::ValueArray{}, net::ValueArray{std::string("fast")}, net::ValueArray{true},
                                net::ValueArray{std::nanf("")}}) {
        net::NetworkStream in(bad);
        copy->PlayerMovement->OnSerializeView(in, false);
        EXPECT_EQ(copy->PlayerMovement->GetDirectionMagnitude(), 0.5f);
        EXPECT_EQ(SpeedZ(*copy), 0.5f);
    }
}

TEST_F(MovementTest, ComputerAlwaysStreamsZero) {
    PlayerManager* cpu = SpawnComputer();
    // Shows the controls and pushes the stick on the computer as well, so the streamed zero cannot
    // be put down to a stick that was at rest.
    cpu->SetCanvasPlayerIsShowing(true);
    cpu->PlayerMovement->JoystickMovement->SetInput(0, 1);
    Run(0.5f);
    net::NetworkStream out;
    cpu->PlayerMovement->OnSerializeView(out, true);
    // A missing or wrongly typed value becomes -1 here and fails the comparison, so an absent
    // number cannot pass for a zero.
    EXPECT_EQ(out.Values().at(0).GetFloat().value_or(-1), 0.0f);
}

// Switching the input off mid-run must not leave the remote copy (and the fight
// camera's drift) believing the fighter still runs.
TEST_F(MovementTest, InputOffMidRunStreamsStandingStill) {
    PlayerManager* pm = Ready();
    Stick(*pm, 0, 1);
    Run(0.2f);
    // The fighter must really be running before the input goes off, or the zeros checked below
    // would prove nothing. The stick is not released, so the switch alone has to bring the
    // magnitude down.
    ASSERT_TRUE(pm->PlayerMovement->GetIsMoving());
    pm->SetInputIsEnabled(false);
    Run(0.2f);
    EXPECT_FALSE(pm->PlayerMovement->GetIsMoving());
    net::NetworkStream out;
    pm->PlayerMovement->OnSerializeView(out, true);
    EXPECT_EQ(out.Values().at(0).GetFloat().value_or(-1), 0.0f);
    EXPECT_EQ(SpeedZ(*pm), 0.0f);
}

}  // namespace
