/*
 * Sets up a spawned fighter for its part on this device, then turns three match events into calls
 * on its components. Initialize, reached from the network spawn or from a delayed call, gathers
 * the components and picks one of three roles by ownership and isAI. The role's set-up publishes
 * the fighter through GlobalVariablesManager, where the two sides find each other once the fight
 * starts. A separate routine dresses the fighter step by step and may outlive it.
 */
#include "game/player/PlayerManager.h"

#include <optional>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/managers/PlayerDataManager.h"
#include "game/player/CameraManager.h"
#include "game/player/ComputerController.h"
#include "game/player/FighterHooks.h"
#include "game/player/PlayerAudio.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Player_AnimationEventReceiver.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkPlayer.h"
#include "net/client/NetworkView.h"

namespace game {

using GVM = GlobalVariablesManager;

namespace {

// The computer of a directly started scene waits this long before its set-up.
constexpr float kStandaloneComputerSetUpDelay = 1.0f;

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

engine::Transform* TransformOf(const engine::Ref<engine::GameObject>& object) {
    return object ? &object->transform() : nullptr;
}

}  // namespace

void PlayerManager::Awake() {
    // Start schedules the set-up by this name, so the string here and the one given to Invoke must
    // stay the same.
    BindOperation("Initialize", [this] { Initialize(); });
}

void PlayerManager::Start() {
    if (isAI && GVM::CurrentGameState == GameState::None) Invoke("Initialize", kStandaloneComputerSetUpDelay);
}

void PlayerManager::OnNetworkInstantiate(const net::NetworkMessageInfo& info) {
    Initialize();
    if (info.sender) {
        info.sender->SetTagObject(&gameObject());
        if (GVM::CurrentGameState != GameState::VS_AI_InGame)
            gameObject().SetName(PlayerDataManager::SanitizePlayerName(info.sender->NickName()));
    }
}

// A fighter without a network view counts as not owned, so Initialize gives it the remote copy's
// set-up even when isAI is set.
bool PlayerManager::IsMine() const {
    net::NetworkView* view = networkView();
    return view && view->IsMine();
}

engine::Animator* PlayerManager::GetCurrentAnimator() const { return CurrentAnimator.Get(); }

// ---- set-up ---------------------------------------------------------------------------------

void PlayerManager::Initialize() {
    // The set-up fixes the role for good; a later call (the delayed one of a directly
    // started scene after a spawn) would start sounds and dressing a second time.
    if (IsConfigured()) return;
    net::NetworkView* view = networkView();
    net::NetworkClient* client = view ? view->Client() : nullptr;
    // The own fighter and the computer make this call again in their role's set-up, so the
    // condition decides only for a remote copy: it stays across scene loads unless the client is
    // in offline mode.
    if (!client || !client->OfflineMode()) engine::DontDestroyOnLoad(&gameObject());

    engine::GameObject* model = CurrentDinosaurObj.Get();
    // The references are gathered before the role is chosen, because the role's set-up hands
    // CurrentAnimator and PlayerCombat on to the shared state.
    CurrentAnimator = model ? model->GetComponent<engine::Animator>() : nullptr;
    PlayerMovement = GetComponent<game::PlayerMovement>();
    CameraManager = GetComponent<game::CameraManager>();
    PlayerCombat = GetComponent<game::PlayerCombat>();
    PlayerAudio = GetComponent<game::PlayerAudio>();

    PlayerAnimationEventReceiver = model ? model->GetComponent<Player_AnimationEventReceiver>() : nullptr;
    if (PlayerAnimationEventReceiver) PlayerAnimationEventReceiver->Initialize(gameObject());

    if (PlayerCombat) PlayerCombat->Initialize();
    if (PlayerMovement) PlayerMovement->Initialize();
    SetCanvasPlayerIsShowing(false);

    // Ownership is tested before isAI: a computer fighter owned by another device becomes a remote
    // copy here, and its controller is initialized on the owner's device.
    if (!IsMine())
        ConfigureOtherPlayer();
    else if (isAI)
        ConfigureAI();
    else
        ConfigurePlayerLocal();

    GameState state = GVM::CurrentGameState;
    if (!GVM::isDebug && isAI && (state == GameState::VS_AI_InGame || state == GameState::LobbyMultiplayer))
        StartCoroutine(Customisation_EquipItemsOnPlayers());
}

// Publishes this fighter as the device's own. PlayerCombat reads that entry when the computer aims
// a projectile, and the fight start uses it as the remote copy's look target, so it must be in
// place before them.
void PlayerManager::ConfigurePlayerLocal() {
    role_ = FighterRole::OwnFighter;
    instance = this;
    LocalPlayerInstance = &gameObject();
    engine::DontDestroyOnLoad(&gameObject());
    gameObject().SetTag("Player");
    GVM::SetLocalPlayerInstance(&gameObject());
    GVM::SetLocalPlayerManagerInstance(this);
    GVM::SetLocalPlayerCombatInstance(PlayerCombat);
    if (GVM::CurrentCamera) GVM::CurrentCamera->SetActive(true);
    if (CameraManager) CameraManager->Initialize();
    if (PlayerAudio) PlayerAudio->StartAmbientAudioPlayer();
    net::NetworkView* view = networkView();
    net::NetworkClient* client = view ? view->Client() : nullptr;
    SetLabel(GVM::Player1_Name_Text,
             client ? PlayerDataManager::SanitizePlayerName(client->NickName()) : GVM::PlayerName);
}

void PlayerManager::ConfigureAI() {
    role_ = FighterRole::ComputerOpponent;
    gameObject().SetTag("EnemyAI");
    engine::DontDestroyOnLoad(&gameObject());
    if (PlayerAnimationEventReceiver) PlayerAnimationEventReceiver->Initialize(gameObject());
    // The start and death events reach the controller through PlayerAI; with no ComputerController
    // on the object they start and stop nothing.
    PlayerAI = gameObject().GetComponent<ComputerController>();
    if (ComputerController* ai = PlayerAI.Get()) ai->Initialize();
    SetOpponentReferences();
    if (PlayerAudio) PlayerAudio->SetSoundsTo3D();
    SetLabel(GVM::Player2_Name_Text, "CPU");
}

void PlayerManager::ConfigureOtherPlayer() {
    role_ = FighterRole::RemoteCopy;
    gameObject().SetTag("OtherPlayer");
    SetOpponentReferences();
    if (PlayerAudio) PlayerAudio->SetSoundsTo3D();
    net::NetworkView* view = networkView();
    net::NetworkPlayer* owner = view ? view->Owner() : nullptr;
    // A nickname from the network is cleaned as the saved name is.
    SetLabel(GVM::Player2_Name_Text, owner ? PlayerDataManager::SanitizePlayerName(owner->NickName()) : std::string());
    // Both detail levels get the material, or the fighter would change its look when the renderer
    // switches between them.
    for (engine::Renderer* body : {Grolk_MeshRenderer_LOD1.Get(), Grolk_MeshRenderer_LOD2.Get()})
        if (body && Grolk_Material_OtherPlayer) body->SetSharedMaterial(Grolk_Material_OtherPlayer);
}

// The computer and the remote copy share one opponent entry, so whichever is set up last holds it.
// PlayerCombat takes the own fighter's projectile target and the attacker of a guarded hit from
// it.
void PlayerManager::SetOpponentReferences() {
    GVM::SetOpponentPlayerInstance(&gameObject());
    GVM::SetOpponentPlayerAnimator(CurrentAnimator);
    GVM::SetOpponentPlayerCombatInstance(PlayerCombat);
}

// ---- input and controls -------------------------------------------------------------------------

void PlayerManager::SetInputIsEnabled(bool isEnabled) {
    // Movement and combat are told separately, so both calls are needed to switch the input as a
    // whole.
    if (PlayerMovement) PlayerMovement->SetInputIsEnabled(isEnabled);
    if (PlayerCombat) {
        PlayerCombat->InputIsEnabled = isEnabled;
        // Lowers the guard whether input goes on or off. The direct call bypasses the button
        // handler and its InputGate, so a guard held while input is taken away still comes down.
        // For a fighter this device does not own, SetIsGuarding returns without sending.
        PlayerCombat->SetIsGuarding(false);
    }
}

void PlayerManager::SetCanvasPlayerIsShowing(bool isShowing) {
    if (CanvasPlayer) CanvasPlayer->SetActive(isShowing);
}

// ---- match events ---------------------------------------------------------------------------------

void PlayerManager::OnEvent(const net::NetworkEvent& event) {
    // Other codes leave before ReadEvent, so its check and its log see just the three handled
    // here.
    if (event.code != GVM::RaiseEvent_PlayerDeath && event.code != GVM::RaiseEvent_PlayerReset &&
        event.code != GVM::RaiseEvent_StartFight)
        return;
    // The fight start and the reset are the master's alone; the protocol's check says who
    // may raise what (and logs what it drops).
    if (!match::ReadEvent(event)) return;
    switch (event.code) {
        case GVM::RaiseEvent_PlayerDeath: OnRaiseEvent_PlayerDeath(); break;
        case GVM::RaiseEvent_PlayerReset: OnRaiseEvent_ResetPlayer(); break;
        case GVM::RaiseEvent_StartFight: OnRaiseEvent_OnStartFight(); break;
        default: break;
    }
}

// Runs for winner and loser alike, since nothing here asks who lost; PlayerCombat works that out
// separately.
void PlayerManager::OnRaiseEvent_PlayerDeath() {
    if (PlayerAudio) PlayerAudio->StopCoroutineGruntLoop();
    if (isAI)
        if (ComputerController* ai = PlayerAI.Get()) ai->StopFighting();
}

// The role and the shared references stay as they are, so a new round needs no second Initialize.
void PlayerManager::OnRaiseEvent_ResetPlayer() {
    if (PlayerCombat) PlayerCombat->Reset();
    if (PlayerMovement) PlayerMovement->Reset();
    if (CameraManager) CameraManager->Reset();
}

void PlayerManager::OnRaiseEvent_OnStartFight() {
    // Tested before the role, so a remote copy of a computer leaves here too, without a look
    // target.
    if (isAI) {
        if (ComputerController* ai = PlayerAI.Get()) ai->StartFighting();
        return;
    }
    switch (role_) {
        case FighterRole::OwnFighter:
            SetInputIsEnabled(true);
            SetCanvasPlayerIsShowing(true);
            // The own fighter and the remote copy look at each other. This call names the target,
            // which is null if the opponent is not set up yet; PlayerCombat later switches the
            // look back on without naming one.
            if (PlayerMovement) PlayerMovement->EnableLookAnimator(true, TransformOf(GVM::OpponentPlayerInstance));
            break;
        case FighterRole::RemoteCopy:
            if (PlayerMovement) PlayerMovement->EnableLookAnimator(true, TransformOf(GVM::LocalPlayerInstance));
            break;
        default: break;
    }
}

// ---- dressing -----------------------------------------------------------------------------------

ComputerItems PlayerManager::DrawComputerItems(GameState state, std::int32_t gamesPlayed, int colorCount,
                                               int necklaceCount) {
    ComputerItems items;
    items.color = static_cast<Item_Color>(engine::Random::Range(0, colorCount - 1));
    // With 4 games played a draw of 0.9 still gives no necklace; with 5 games it leads to one
    // being picked, while a draw of 0.4 does not.
    if (engine::Random::Value() >= 0.5f && gamesPlayed >= 5)
        items.necklace = static_cast<Item_Necklace>(engine::Random::Range(0, necklaceCount));
    // In the lobby the draws above are thrown away and the defaults returned.
    if (state == GameState::LobbyMultiplayer) items = ComputerItems{};
    return items;
}

// The steps run one after another, each awaited before the next starts. The path depends on
// ownership first and isAI second, as in Initialize.
engine::Routine PlayerManager::Customisation_EquipItemsOnPlayers() {
    // Whoever runs this routine, each step runs on this component; once the fighter is
    // gone nothing of it may be touched again.
    engine::Ref<PlayerManager> self(this);
    using fighter_hooks::ItemStep;
    // Starts one step on this fighter; the routine waits for its handle.
    auto run = [self](ItemStep s) -> engine::RoutineHandle {
        return self ? self->StartCoroutine(fighter_hooks::RunItemStep(std::move(s))) : engine::RoutineHandle{};
    };

    net::NetworkView* view = networkView();
    net::NetworkPlayer* owner = view ? view->Owner() : nullptr;
    std::optional<match::EquippedItems> read;
    if (owner) read = match::ReadItemProperties(owner->CustomProperties());
    // A missing view, a missing owner and unreadable properties all end here. That holds for the
    // computer too, although its own draw replaces the owner's items below.
    if (!read) {
        engine::Log("PlayerManager: " + gameObject().name() + " has no item properties to wear");
        co_return;
    }
    match::EquippedItems items = *read;
    // view needs no test: read is filled only when there is an owner, and the owner comes from the
    // view. The answer is taken before the first wait, and view is not used after that.
    bool mine = view->IsMine();

    // items is captured by reference, so load sees the values of the moment it is called; the
    // computer's branch relies on this when it overwrites them first.
    auto load = [&](Item_Type type, bool isOtherPlayer, const engine::Ref<engine::GameObject>& attach) {
        ItemStep s;
        s.type = type;
        s.isOtherPlayer = isOtherPlayer;
        s.color = items.color;
        s.hat = items.hat;
        s.necklace = items.necklace;
        s.attachTo = attach;
        return s;
    };

    if (!mine) {
        co_await run(load(Item_Type::Item_Color, true, {}));
        // This test must come before the next load: the attach point is a member, read through
        // this before run can look at self.
        if (!self) co_return;
        co_await run(load(Item_Type::Item_Hat, true, Attach_Item_Hat));
        if (!self) co_return;
        co_await run(load(Item_Type::Item_Necklaces, true, Attach_Item_Necklace));
        co_return;
    }
    if (isAI) {
        // Without a data manager the count is 0, below the 5 games a necklace needs.
        std::int32_t played = PlayerDataManager::instance ? PlayerDataManager::instance->TotalNumberGamesPlayed : 0;
        ComputerItems drawn = DrawComputerItems(GVM::CurrentGameState, played, fighter_hooks::ColorCount(),
                                                fighter_hooks::NecklaceCount());
        items.color = drawn.color;
        items.necklace = drawn.necklace;
        items.hat = Item_Hat::None;
        // The computer is dressed with isOtherPlayer set although this device owns it, so the flag
        // does not mean a remote copy.
        co_await run(load(Item_Type::Item_Color, true, {}));
        if (!self) co_return;
        co_await run(load(Item_Type::Item_Necklaces, true, Attach_Item_Necklace));
        co_return;
    }
    // The own fighter's hat and necklace come off first, and a frame passes before the current
    // items are loaded. Colour has no removal step.
    ItemStep removeHat;
    removeHat.isRemoval = true;
    removeHat.type = Item_Type::Item_Hat;
    co_await run(removeHat);
    if (!self) co_return;
    // The copy keeps isRemoval set. run takes its step by value, so moving from it left removeHat
    // intact.
    ItemStep removeNecklace = removeHat;
    removeNecklace.type = Item_Type::Item_Necklaces;
    co_await run(removeNecklace);
    if (!self) co_return;
    co_await engine::NextFrame();
    if (!self) co_return;
    co_await run(load(Item_Type::Item_Color, false, {}));
    if (!self) co_return;
    co_await run(load(Item_Type::Item_Hat, false, Attach_Item_Hat));
    if (!self) co_return;
    // No test of self follows, since nothing of the fighter is read after the last step.
    co_await run(load(Item_Type::Item_Necklaces, false, Attach_Item_Necklace));
}

}  // namespace game
