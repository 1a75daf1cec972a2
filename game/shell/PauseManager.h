#pragma once
// The pause button of a fight (and of the online waiting lobby) and the pause menu it
// opens: continue, options, quit. Against the computer a pause freezes game time and
// the 1st, 4th, 7th ... pause of the run offers an interstitial; online the fight goes
// on behind the menu and only the local fighter's controls are taken away. Persistent.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class PauseManager : public engine::Component {
public:
    static inline engine::Ref<PauseManager> instance;

    engine::Ref<engine::GameObject> CanvasPause;
    engine::Ref<engine::GameObject> PauseMenu;
    engine::Ref<engine::GameObject> Button_Pause;
    // Pauses toward the next interstitial; memory only, for the life of the process.
    std::int32_t Count_PlayerEnterPause = 0;

    void Awake() override;
    // Canvas, menu and button hidden before the first frame.
    void Start() override;

    // The canvas and the button together.
    void SetButtonPauseIsShowing(bool isShowing);
    // Menu and button hidden. A pause that froze time gives it back, and a fighter
    // whose input the menu took gets it back; the caller decides what comes next.
    void ForceDisablePause();
    // Menu shown, button hidden, the local fighter without input, controls or bars.
    void OpenPauseMenu();
    void ClosePauseMenu();

    void OnClick_Button_Pause();
    void OnClick_Button_Continue();
    void OnClick_Button_Options();
    void OnClick_Button_Quit();

    // One press against the computer: counts it, shows an interstitial on the first
    // of each three when one is ready.
    void CheckCountEnterPauseToShowInterstitial();
    bool IsTimeFrozenByPause() const { return hasFrozenTime_; }

private:
    void SetFighterControls(bool isEnabled);
    void GiveTimeBack();

    bool hasFrozenTime_ = false;
    bool hasTakenControls_ = false;
};

}  // namespace game
