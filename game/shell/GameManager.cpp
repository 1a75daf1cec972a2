/*
 * Boots a scene in stages. Awake takes the outside settings and registers the delayed calls, Start
 * creates the managers and queues DelayedActions, and that branches on DebugGameState. The fight
 * branch continues in a coroutine that ends with the game-start message, the online branch in a
 * second delayed call. GVM::CurrentGameState is the switch they share: any value but None turns
 * off both the developer start and the decor swap.
 */
#include "game/shell/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "game/managers/AudioManager.h"
#include "game/state/GameStateLog.h"
#include "game/managers/ManagerInstance.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/interfaces/IMatch.h"
#include "game/interfaces/Installed.h"
#include "game/shell/PauseManager.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

bool FightersAreIn() { return GVM::LocalPlayerInstance && GVM::OpponentPlayerInstance; }

}  // namespace

// ---- settings from outside the scene --------------------------------------------------------

bool DevStartSettings::TryParseDevStart(const std::string& name, GameState* out) {
    for (GameState s : {GameState::None, GameState::VS_AI_InGame, GameState::DebugMultiplayer})
        if (name == ToString(s)) {
            *out = s;
            return true;
        }
    // *out is untouched for an unknown name, so the caller keeps whatever it held before.
    return false;
}

void DevStartSettings::Clear() {
    DebugGameState.reset();
    DebugDecor.reset();
}

// ---- lifetime --------------------------------------------------------------------------------

void GameManager::Awake() {
    // Each setting is replaced on its own: giving only a decor keeps the scene's DebugGameState.
    if (DevStartSettings::DebugGameState) DebugGameState = *DevStartSettings::DebugGameState;
    if (DevStartSettings::DebugDecor) DebugDecor = *DevStartSettings::DebugDecor;
    // Invoke finds these operations by name, so the strings here and in the Invoke calls must stay
    // identical.
    BindOperation("DelayedActions", [this] { DelayedActions(); });
    BindOperation("DelayedCallMultiplayerStart", [this] { DelayedCallMultiplayerStart(); });
    ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, false);
}

// A duplicate subscribes too; its removal (OnDisable) drops the subscription.
void GameManager::OnEnable() { Subscribe(); }

void GameManager::OnDisable() { Unsubscribe(); }

void GameManager::Start() {
    if (instance.Get() != this) return;  // a duplicate on its way out boots nothing
    for (const std::string* name : {&PauseManagerTemplate, &OptionsManagerTemplate, &AudioManagerTemplate})
        engine::Instantiate(*name);

    // Comes after the three persistent managers are created, because scenes reached in normal play
    // need those too. Only the match manager and the developer start are limited to state None.
    if (GVM::CurrentGameState != GameState::None) return;
    if (!Installed<IMatch>::Get()) engine::Instantiate(MultiplayerManagerTemplate);
    // The delay lets the new PauseManager run its Start first. That Start hides the pause button,
    // which would undo the showing of it in the None start.
    Invoke("DelayedActions", 0.1f);
}

void GameManager::Subscribe() {
    // 0 means not subscribed. The check keeps a second call from adding another listener whose id
    // would overwrite the first.
    if (sceneLoadedListener_ != 0) return;
    sceneLoadedListener_ =
        engine::SceneManager::AddSceneLoadedListener([this](engine::Scene scene, engine::LoadSceneMode mode) {
            SceneManager_OnSceneLoaded(std::move(scene), mode);
        });
}

void GameManager::Unsubscribe() {
    if (sceneLoadedListener_ == 0) return;
    engine::SceneManager::RemoveSceneLoadedListener(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
}

// ---- developer start -----------------------------------------------------------------------

void GameManager::DelayedActions() {
    IMatch* mm = Installed<IMatch>::Get();
    switch (DebugGameState) {
        case GameState::None:
            GVM::SetIsDebug(true);
            GVM::SetCurrentDecor(DebugDecor);
            if (PauseManager* pause = PauseManager::instance.Get()) pause->SetButtonPauseIsShowing(true);
            if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayMusic_InGame();
            if (mm) mm->UseOfflineMode();
            break;
        case GameState::VS_AI_InGame:
            GVM::SetIsDebug(true);
            SetGameState(GameState::VS_AI_InGame);
            GVM::SetCurrentDecor(DebugDecor);
            engine::NavMesh::Scan();
            if (mm) mm->UseOfflineMode();
            StartCoroutine(Coroutine_StartDeveloperFight());
            break;
        case GameState::DebugMultiplayer:
            GVM::SetIsDebug(true);
            SetGameState(GameState::LobbyMultiplayer);
            Invoke("DelayedCallMultiplayerStart", 0.1f);
            // Returns rather than breaks, because the error below concerns going offline and this
            // start stays online. DelayedCallMultiplayerStart does its own check for the match
            // manager.
            return;
        default: return;
    }
    if (!mm) engine::LogError("GameManager: no match manager; the developer start cannot go offline");
}

void GameManager::DelayedCallMultiplayerStart() {
    if (IMatch* mm = Installed<IMatch>::Get())
        mm->StartMultiplayerManager();
    else
        engine::LogError("GameManager: no match manager for the fight-mode selection");
}

// The offline room spawns both fighters of a developer start; nothing in it sends the game
// start, so this does, as the readiness handshake would. The match manager then starts the
// fight at once, as it does for every stage started directly.
engine::Routine GameManager::Coroutine_StartDeveloperFight() {
    // The deadline is on the game clock: a wait that begins at 12.0 s gives up at 22.0 s.
    const double giveUpAt = engine::Time::GameTimeExact() + FightersWaitSeconds;
    co_await engine::WaitUntil([giveUpAt] { return FightersAreIn() || engine::Time::GameTimeExact() >= giveUpAt; });
    // The wait also ends on the deadline, so the fighters have to be checked again.
    if (!FightersAreIn()) {
        engine::LogError("GameManager: the developer start has no two fighters after " +
                         std::to_string(static_cast<int>(FightersWaitSeconds)) + " s; the fight does not start");
        co_return;
    }
    IMatch* mm = Installed<IMatch>::Get();
    // A null view covers both cases: no match manager, or one that has no view to send through.
    net::NetworkView* view = mm ? mm->MatchView() : nullptr;
    if (!view) {
        engine::LogError("GameManager: no match manager to start the developer fight");
        co_return;
    }
    engine::Log("GameManager: developer fight starts");
    match::Send(*view, match::manager::RPC_GameStart);
}

// ---- scenes ------------------------------------------------------------------------------------

void GameManager::SceneManager_OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
    if (GVM::CurrentGameState != GameState::None) return;
    const std::string decor = ToString(DebugDecor);
    // Loading the decor below calls this listener again. Passing over the decor here ends that
    // chain; otherwise it would be unloaded as soon as it arrived.
    if (scene.name == match::kBaseScene || scene.name == decor) return;
    // The scene that was started directly stays: it is the one being tested.
    if (scene.handle == gameObject().sceneHandle()) return;
    engine::Log("GameManager: \"" + scene.name + "\" makes way for the developer decor \"" + decor + "\"");
    engine::SceneManager::UnloadSceneAsync(scene.name);
    // Two scenes swapped in one run must not stack two copies of the decor.
    if (!engine::SceneManager::IsSceneLoaded(decor))
        engine::SceneManager::LoadScene(decor, engine::LoadSceneMode::Additive);
}

}  // namespace game
