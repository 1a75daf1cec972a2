#pragma once
// Starts the advertising client when it is created, so that banners, interstitials and
// rewarded adverts work for the rest of the run; persistent. Also toggles the advert
// debug panel. A duplicate removes only its component.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class AdmobManager : public engine::Component {
public:
    static inline engine::Ref<AdmobManager> instance;

    std::string AppId;  // the advertising client's application id (scene data)
    engine::Ref<engine::GameObject> AdmobUIDebug;

    void Awake() override;
    void OnClick_Button_AdmobDebug();
    // Clears the engine's preference store; the game keeps nothing there (its save file
    // is its only store, and stays). No code calls it.
    void DeletePlayersPrefs();
};

}  // namespace game
