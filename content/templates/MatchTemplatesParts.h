#pragma once
// The match manager's screens, built in MatchTemplates*.cpp on the shared kit
// (content/ui/UiKit.h), with the looks they share. Internal to those files.
//
// Draw order of the manager's canvas, back to front (a later screen covers an
// earlier one, and takes the clicks where it does):
//   fight-mode menu, fight interface, end of fight, time-out banner,
//   loading screen, its spinner and status, the lobby's popups,
//   the error popups of an online attempt and the challenges' reward popup,
//   the lobby's back button, the fade overlay.
#include <initializer_list>
#include <string>
#include <string_view>

#include "content/ui/UiKit.h"
#include "game/match/MultiplayerManager.h"

namespace content::match_ui {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using game::MultiplayerManager;

// ---- shared looks -----------------------------------------------------------------------------
// White captions on darker, saturated buttons (the shadow under each caption keeps them
// readable) and dark panels.
constexpr Color kActionColor{0.8f, 0.38f, 0.06f, 1};  // the way forward: play, collect, accept
constexpr Color kQuietColor{0.28f, 0.3f, 0.36f, 1};   // back, refuse, main menu
constexpr Color kPanelColor{0.07f, 0.07f, 0.09f, 0.94f};
constexpr Color kBandColor{0, 0, 0, 0.55f};  // under titles and captions on pictures
constexpr Color kDimColor{0, 0, 0, 0.65f};   // behind a popup
constexpr Vector2 kPopupSize{1300, 520};
constexpr Vector2 kPopupButtonSize{420, 120};
constexpr float kPopupButtonY = -160;
// Every screen's title, and the back button in the top left corner beside it.
constexpr Vector2 kTitlePosition{0, 445};
constexpr Vector2 kTitleSize{1000, 100};
constexpr Vector2 kBackPosition{-770, 455};
constexpr Vector2 kBackSize{300, 100};

// A screen's title on a dark band.
void Title(GameObject& parent, const std::string& name, std::string_view term);
// A button bound to one of the manager's handlers, its caption a band across its middle.
GameObject* ManagerButton(GameObject& parent, const std::string& name, std::string_view term, Vector2 position,
                          Vector2 size, MultiplayerManager& mm, void (MultiplayerManager::*handler)(),
                          Color color = kActionColor);
// A hidden modal popup: a dimmed full-screen page named `name` that keeps clicks from
// the screens below, and a panel in its middle with a line of text per term. Buttons
// go on the panel.
struct Popup {
    GameObject* page;
    GameObject* panel;
};
Popup MakePopup(GameObject& canvas, const std::string& name, std::initializer_list<std::string_view> lines,
                Vector2 size = kPopupSize);
// A banner across the screen: a band with one big caption.
GameObject* Banner(GameObject& parent, const std::string& name, std::string_view term, Vector2 position, Color band,
                   bool shown = false);

// ---- the screens, in draw order ----------------------------------------------------------------
void BuildFightModeMenu(MultiplayerManager& mm, GameObject& canvas);   // modes, missions, challenges
void BuildFightInterface(MultiplayerManager& mm, GameObject& canvas);  // bars, names, timer, intro
void BuildEndOfFightScreens(MultiplayerManager& mm, GameObject& canvas);
void BuildLoadingAndLobby(MultiplayerManager& mm, GameObject& canvas);  // loading, status, lobby popups
void BuildMenuPopups(MultiplayerManager& mm, GameObject& canvas);       // online errors, challenge reward
void BuildLobbyBackButton(MultiplayerManager& mm, GameObject& canvas);

}  // namespace content::match_ui
