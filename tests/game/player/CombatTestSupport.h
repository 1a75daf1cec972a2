#pragma once
// For the combat and hit-volume tests: a fight against the computer on one device (the
// own fighter at the origin facing +z, the computer ahead of it facing back), a spy on
// remote calls, and the match manager when a test needs the bookkeeping.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "FighterTestSupport.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/input/TouchButton.h"
#include "game/match/MultiplayerManager.h"
#include "game/player/HitBoxATK.h"
#include "net/client/NetworkBehaviour.h"
#include "tests/support/WaitFor.h"

namespace combattest {

using fightertest::GVM;

// Beside the handlers on a view's object: writes down every call of the names it listens to.
class RpcSpy : public net::NetworkBehaviour {
public:
    struct Call {
        std::string method;
        net::ValueArray args;
    };
    std::vector<Call> calls;

    void Listen(std::initializer_list<const char*> methods) {
        for (const char* m : methods) {
            std::string method = m;
            RegisterRpcHandler(method, [this, method](const net::RpcArgs& args, const net::NetworkMessageInfo&) {
                calls.push_back({method, args.Values()});
            });
        }
    }
    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.method);
        return out;
    }
    int Count(std::string_view method) const {
        int n = 0;
        for (const Call& c : calls) n += c.method == method;
        return n;
    }
};

class CombatWorld : public fightertest::FighterWorld {
protected:
    void SetUp() override {
        FighterWorld::SetUp();
        JoinOfflineRoom();
        GVM::SetCurrentGameState(game::GameState::VS_AI_InGame);
    }

    // The own fighter with its input on, and the computer `distance` ahead; both set up
    // and past their first frame.
    void SpawnBoth(float distance = 30) {
        own = SpawnOwn();
        cpu = SpawnComputer({0, 0, distance}, 180);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(cpu, nullptr);
        engine::Runtime::Step();
        own->SetInputIsEnabled(true);
    }

    static game::PlayerCombat& Combat(game::PlayerManager* pm) { return *pm->PlayerCombat; }

    static RpcSpy& SpyOn(engine::GameObject& object, std::initializer_list<const char*> methods) {
        auto* spy = object.AddComponent<RpcSpy>();
        spy->Listen(methods);
        return *spy;
    }

    // The match manager from its template, with the sides of this fight bound as the fight
    // start binds them; a spy writes down the hit reports it receives.
    game::MultiplayerManager& BindMatch() {
        engine::Instantiate(game::MultiplayerManager::TemplateName);
        engine::Runtime::Step();
        game::MultiplayerManager* mm = game::MultiplayerManager::instance.Get();
        EXPECT_NE(mm, nullptr);
        mm->InitializeCombatParameters();
        reports = &SpyOn(mm->gameObject(), {"RPC_PlayerGetHit"});
        return *mm;
    }

    // Steps until pred holds, at most maxFrames; the frames taken, -1 when never.
    template <class Pred>
    static int FramesUntil(Pred pred, int maxFrames = 600) {
        return testsupport::FramesUntil(pred, maxFrames);
    }

    game::PlayerManager* own = nullptr;
    game::PlayerManager* cpu = nullptr;
    RpcSpy* reports = nullptr;  // the match manager's hit reports (BindMatch)
};

}  // namespace combattest
