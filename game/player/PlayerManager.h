#pragma once
// Root component of one fighting dinosaur. When a copy of the fighter is created on a
// device it decides which role that copy plays here (the device's own fighter, the
// computer opponent, or the remote player's copy), wires the fighter's components
// together, publishes the fighter in the run state and, from then on, passes the match
// events 1 to 3 to them. It also owns the dressing routine, the input switch and the
// fighter's on-screen controls.
#include <cstdint>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "game/state/GlobalVariablesManager.h"
#include "net/client/NetworkBehaviour.h"
#include "net/client/NetworkCallbacks.h"

namespace engine {
class Animator;
class Renderer;
}  // namespace engine

namespace game {

class CameraManager;
class ComputerController;
class PlayerAudio;
class PlayerCombat;
class PlayerMovement;
class Player_AnimationEventReceiver;

// What a copy of a fighter is on this device; fixed by its set-up.
enum class FighterRole { Unconfigured, OwnFighter, ComputerOpponent, RemoteCopy };

// The computer's own draw of what it wears (its hat is never drawn).
struct ComputerItems {
    Item_Color color = Item_Color::None;
    Item_Necklace necklace = Item_Necklace::None;
};

class PlayerManager final : public net::NetworkBehaviourCallbacks, public net::NetworkEventListener {
public:
    // The device's own fighter, from its configuration on.
    static inline engine::Ref<PlayerManager> instance;
    static inline engine::Ref<engine::GameObject> LocalPlayerInstance;

    // ---- found by the set-up ----------------------------------------------------------
    engine::Ref<game::Player_AnimationEventReceiver> PlayerAnimationEventReceiver;
    engine::Ref<game::PlayerMovement> PlayerMovement;
    engine::Ref<game::CameraManager> CameraManager;
    engine::Ref<game::PlayerCombat> PlayerCombat;
    engine::Ref<ComputerController> PlayerAI;  // the computer opponent only
    engine::Ref<engine::Animator> CurrentAnimator;
    engine::Ref<game::PlayerAudio> PlayerAudio;

    // ---- template data ----------------------------------------------------------------
    engine::Ref<engine::GameObject> CurrentDinosaurObj;  // the model: animator, event receiver, look-at
    engine::Ref<engine::GameObject> CanvasPlayer;        // the fighter's touch controls
    engine::Ref<engine::GameObject> Attach_Item_Hat;
    engine::Ref<engine::GameObject> Attach_Item_Necklace;
    engine::Ref<engine::Renderer> Grolk_MeshRenderer_LOD1;
    engine::Ref<engine::Renderer> Grolk_MeshRenderer_LOD2;
    engine::MaterialPtr Grolk_Material_OtherPlayer;  // body of the remote player's copy
    bool isAI = false;                               // set on the computer's template

    void Awake() override;
    void Start() override;
    // The client's spawn notification: set-up, then the spawning player's tag object and name.
    void OnNetworkInstantiate(const net::NetworkMessageInfo& info) override;
    // Match events 1, 2 and 3; the payload is never read.
    void OnEvent(const net::NetworkEvent& event) override;

    // The set-up. A second call does nothing.
    void Initialize();
    // Input of movement and attacks; every switch also lowers the guard.
    void SetInputIsEnabled(bool isEnabled);
    void SetCanvasPlayerIsShowing(bool isShowing);
    // The dressing routine, not started. Its load steps run on this component, so
    // removing the fighter ends them whoever runs the routine.
    engine::Routine Customisation_EquipItemsOnPlayers();
    engine::Animator* GetCurrentAnimator() const;

    FighterRole GetRole() const { return role_; }
    bool IsConfigured() const { return role_ != FighterRole::Unconfigured; }
    // Whether this device owns the fighter's network view.
    bool IsMine() const;

    // The computer's draw: a colour from [0, colorCount - 1) (the last colour never), a
    // necklace from [0, necklaceCount) in about half of the fights once more than four
    // have been played; nothing but None in the waiting lobby. The draws happen anyway.
    static ComputerItems DrawComputerItems(GameState state, std::int32_t gamesPlayed, int colorCount,
                                           int necklaceCount);

    // Match-event reactions.
    void OnRaiseEvent_PlayerDeath();
    void OnRaiseEvent_ResetPlayer();
    void OnRaiseEvent_OnStartFight();

private:
    void ConfigurePlayerLocal();
    void ConfigureAI();
    void ConfigureOtherPlayer();
    void SetOpponentReferences();

    FighterRole role_ = FighterRole::Unconfigured;
};

}  // namespace game
