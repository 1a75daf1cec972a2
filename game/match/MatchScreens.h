#pragma once
// The screens the match itself shows, whichever road it takes: its canvas, the loading
// and connection screen, and the fight interface around the bars (the intro's banners,
// the opponent-left popup). The template sets them; code never points them at other
// objects. Each part of the match has its own screens beside these.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Canvas;
class Text;
}  // namespace engine

namespace game {

struct MatchScreens {
    // The canvas of all the match's screens; while it is disabled nothing of them is drawn.
    engine::Ref<engine::Canvas> CanvasComponent_MultiplayerMenu;

    // ---- loading and connection screen ------------------------------------------------------
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::GameObject> LoadingCircle;
    engine::Ref<engine::GameObject> ConnectionStateParent;  // the status panel
    engine::Ref<engine::Text> ConnectionStateText;
    // The status panel's rest position, taken on the first frame (the lobby slides it).
    engine::Vector2 OriginalConnectionStateParentAnchoredPosition;

    // ---- fight interface --------------------------------------------------------------------
    engine::Ref<engine::GameObject> InGameUI;  // holds the bars, the timer and the intro
    engine::Ref<engine::GameObject> IntroInGame;
    engine::Ref<engine::GameObject> GetReady;
    engine::Ref<engine::GameObject> Fight;
    engine::Ref<engine::GameObject> Popup_OpponentLeftTheMatch;
};

}  // namespace game
