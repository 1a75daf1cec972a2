#pragma once
// The scene's boot manager: every scene carries one. Before the scene's first frame it
// creates the persistent pause, options and audio managers from their templates (copies
// of managers that already exist remove themselves). In a scene started directly, with
// the run state still None, it also creates the match manager and, 0.1 s later, applies
// the developer start chosen by DebugGameState:
//   None              free roam: isDebug, the decor, pause button, fight music, offline
//   VS_AI_InGame      a fight against the computer: isDebug, the state, the decor, a
//                     path-finding rescan, offline; once both fighters are in, the fight
//                     starts at once (no dressing, no intro)
//   DebugMultiplayer  isDebug, LobbyMultiplayer, then the fight-mode selection
// While the state stays None, every scene that loads other than "BaseScene" and the
// developer's decor is swapped for that decor.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "game/state/GlobalVariablesManager.h"

namespace game {

// The developer-start settings of a scene started directly, given from outside the scene
// (the runner's --dev-start and --decor). When set they replace the scene's own.
struct DevStartSettings {
    static inline std::optional<GameState> DebugGameState;
    static inline std::optional<Decor> DebugDecor;

    // The names --dev-start takes: the three developer starts.
    static bool TryParseDevStart(const std::string& name, GameState* out);
    static void Clear();
};

class GameManager : public engine::Component {
public:
    static inline engine::Ref<GameManager> instance;
    static constexpr const char* TemplateName = "GameManager";
    // How long the VS_AI_InGame start waits for both fighters before it gives up (logged).
    static constexpr float FightersWaitSeconds = 10.0f;

    // Scene data: the templates it creates and the developer start.
    std::string MultiplayerManagerTemplate = "MultiplayerManager";
    std::string PauseManagerTemplate = "PauseManager";
    std::string OptionsManagerTemplate = "OptionsManager";
    std::string AudioManagerTemplate = "AudioManager";
    GameState DebugGameState = GameState::None;  // None, VS_AI_InGame or DebugMultiplayer; others: no start
    Decor DebugDecor = Decor::Decor_Desert;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Applies the developer start (run by name 0.1 s after the boot).
    void DelayedActions();
    // The entry into the fight-mode selection (run by name 0.1 s after the online start).
    void DelayedCallMultiplayerStart();
    void SceneManager_OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);

private:
    // Waits for the own and the computer's fighter, then has the match manager start the fight.
    engine::Routine Coroutine_StartDeveloperFight();
    void Subscribe();
    void Unsubscribe();

    int sceneLoadedListener_ = 0;
};

}  // namespace game
