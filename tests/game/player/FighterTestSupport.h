#pragma once
// A headless world for the fighter tests: the game's content, a floor, the two fight
// cameras and the two name labels that the match manager would publish, and the
// multiplayer client offline in a room, so that fighters are spawned as in a match.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalVariablesManager.h"
#include "engine/animation/LookAtIK.h"
#include "game/player/CameraManager.h"
#include "game/player/FighterHooks.h"
#include "game/player/PlayerAudio.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Player_AnimationEventReceiver.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkPlayer.h"
#include "net/client/NetworkView.h"
#include "net/client/RoomInfo.h"

namespace fightertest {

using GVM = game::GlobalVariablesManager;

// Yaw in degrees of a transform's facing, in [0, 360).
inline float Yaw(const engine::Transform& t) { return t.eulerAngles().y; }

// Smallest difference of two angles in degrees.
inline float AngleGap(float a, float b) { return std::fabs(engine::Mathf::DeltaAngle(a, b)); }

class FighterWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        GVM::ResetForTests();
        content::RegisterAll();

        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->SetLayer(engine::LayerMask::NameToLayer("Ground"));
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->transform().SetLocalScale({400, 1, 400});
        ground->AddComponent<engine::BoxCollider>();

        camera = engine::GameObject::Create("PlayerCamera");
        camera->AddComponent<engine::Camera>();
        camera->SetActive(false);
        lockOnCamera = engine::GameObject::Create("PlayerCameraLockOn");
        lockOnCamera->AddComponent<engine::Camera>();
        lockOnCamera->SetActive(false);
        GVM::SetCurrentCamera(camera);
        GVM::SetCurrentCameraLockOn(lockOnCamera);

        engine::GameObject* labels = engine::GameObject::Create("Labels");
        GVM::SetPlayer1_Name_Text(labels->CreateChild("Player1_Name_Text")->AddComponent<engine::Text>());
        GVM::SetPlayer2_Name_Text(labels->CreateChild("Player2_Name_Text")->AddComponent<engine::Text>());
    }
    void TearDown() override {
        game::fighter_hooks::SetItemStepListener(nullptr);
        engine::Runtime::Reset();
        GVM::ResetForTests();
    }

    static net::NetworkClient& Client() { return net::NetworkClient::Default(); }

    // Offline room as a fight against the computer has it: this device is the master.
    void JoinOfflineRoom(const std::string& nickName = "Rex") {
        Client().SetNickName(nickName);
        Client().SetOfflineMode(true);
        ASSERT_TRUE(Client().CreateRoom("FighterTestRoom"));
        ASSERT_TRUE(Client().InRoom());
    }

    // Spawned through the client, as the match does it.
    game::PlayerManager* Spawn(const char* templateName, engine::Vector3 position = {},
                               engine::Quaternion rotation = {}) {
        engine::GameObject* go = Client().Instantiate(templateName, position, rotation);
        return go ? go->GetComponent<game::PlayerManager>() : nullptr;
    }
    game::PlayerManager* SpawnOwn(engine::Vector3 position = {}, float yaw = 0) {
        return Spawn("Player", position, engine::Quaternion::Euler(0, yaw, 0));
    }
    game::PlayerManager* SpawnComputer(engine::Vector3 position = {0, 0, 12}, float yaw = 180) {
        return Spawn("PlayerVariantAI", position, engine::Quaternion::Euler(0, yaw, 0));
    }

    // The copy of another player's spawn, as it arrives on this device: owned by a
    // remote player of the room, told of its spawn by the client.
    game::PlayerManager* MakeRemoteCopy(const char* templateName, const std::string& ownerNick,
                                        engine::Vector3 position = {0, 0, 12}, float yaw = 180) {
        constexpr std::int32_t kRemoteActor = 2;
        net::RoomInfo* room = Client().CurrentRoom();
        if (!room) return nullptr;
        if (!room->GetPlayer(kRemoteActor))
            room->AddRemote(std::make_unique<net::NetworkPlayer>(Client(), kRemoteActor, ownerNick, false));
        engine::GameObject* go = engine::Instantiate(templateName, position, engine::Quaternion::Euler(0, yaw, 0));
        go->GetComponent<net::NetworkView>()->SetOwnerFromNetwork(kRemoteActor);
        auto* pm = go->GetComponent<game::PlayerManager>();
        net::NetworkMessageInfo info;
        info.senderActor = kRemoteActor;
        info.sender = room->GetPlayer(kRemoteActor);
        info.client = &Client();
        pm->OnNetworkInstantiate(info);
        return pm;
    }

    // The match starts: event 3 to every fighter of the device.
    void RaiseStartFight() {
        ASSERT_TRUE(Client().RaiseEvent(GVM::RaiseEvent_StartFight, {}, GVM::DefaultRaiseEventOptions()));
    }

    static void Run(float seconds) { engine::Runtime::Run(static_cast<long>(std::lround(seconds * 60.0f))); }

    engine::GameObject* camera = nullptr;
    engine::GameObject* lockOnCamera = nullptr;
};

// On the dinosaur model, beside the event receiver: writes down every clip event with
// the game time it arrived at.
class EventSpy : public engine::Component {
public:
    struct Entry {
        int number;
        double time;
    };
    std::vector<Entry> events;
    void Awake() override {
        BindOperation(game::Player_AnimationEventReceiver::EventOperation, [this](int n) {
            events.push_back({n, engine::Time::GameTimeExact()});
        });
    }
    // Time of the first event with that number after `from`; -1 when none.
    double FirstAfter(int number, double from) const {
        for (const Entry& e : events)
            if (e.number == number && e.time >= from) return e.time;
        return -1;
    }
};

}  // namespace fightertest
