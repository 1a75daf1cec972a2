// The loading screen with its spinner and status line (connecting, loading, searching
// for players), and the online lobby's popups: the master's choice on the player who
// entered and the joiner's wait, each with its countdown, the opponent who left, and
// the joiner's back button.
#include <string>

#include "content/templates/MatchTemplatesParts.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content::match_ui {

namespace {

namespace ui = content::ui;
using M = MultiplayerManager;

constexpr Vector2 kStatusPosition{0, -400};
// Between the joystick and the touch buttons, which show with it in the waiting lobby,
// where it is drawn 1.2 times as big: 864 wide there, in the 990 units between them.
constexpr Vector2 kStatusSize{720, 90};
constexpr int kSpinnerDots = 4;
constexpr float kSpinnerPitch = 56;
constexpr float kSpinnerBeat = 0.2f;  // between one dot's pulse and the next's
constexpr Color kCountdownColor{1, 0.85f, 0.2f, 1};
constexpr Vector2 kLobbyPopupSize{1300, 620};
constexpr Vector2 kLobbyBackPosition{0, -210};  // the joiner's popup is centred on the screen

// Dots that brighten one after the other, for as long as the spinner shows.
void Spinner(GameObject& spinner) {
    const std::vector<Vector2> dots = ui::Row(kSpinnerDots, kSpinnerPitch);
    for (int i = 0; i < kSpinnerDots; ++i) {
        GameObject* dot = ui::Decoration(spinner, "LoadingCircle_Dot" + std::to_string(i + 1),
                                         dots[static_cast<size_t>(i)], {34, 34}, {1, 1, 1, 0.25f});
        auto* pulse = dot->AddComponent<engine::TweenAnimation>();
        pulse->animationType = engine::TweenAnimation::Type::Fade;
        pulse->endValueFloat = 1;
        pulse->duration = kSpinnerBeat * 2;
        pulse->delay = kSpinnerBeat * static_cast<float>(i);
        pulse->loops = -1;
        pulse->loopType = engine::LoopType::Yoyo;
    }
}

// A countdown's number, large, under the popup's lines.
engine::Text* Countdown(GameObject& panel, const std::string& name) {
    engine::Text* text = ui::Label(panel, name, "10", {0, 0}, {240, 130});
    text->SetColor(kCountdownColor);
    return text;
}

}  // namespace

void BuildLoadingAndLobby(M& mm, GameObject& canvas) {
    game::MatchScreens& s = mm.Screens;
    game::LobbyScreens& lobby = mm.Online.Screens;
    s.LoadingScreen = ui::Backdrop(canvas, "LoadingScreen", engine::Color::White(), false);
    s.LoadingScreen->GetComponent<engine::Image>()->SetSprite("Fond_LoadingScreen");
    // The game's name is the same in every language.
    ui::Label(*s.LoadingScreen, "LoadingScreen_Title", "SAURIA", {0, 120}, {900, 200});

    s.LoadingCircle = ui::Element(canvas, "LoadingCircle", {0, -310}, {kSpinnerDots * kSpinnerPitch, 60}, false);
    Spinner(*s.LoadingCircle);
    s.ConnectionStateParent =
        ui::Decoration(canvas, "ConnectionStateParent", kStatusPosition, kStatusSize, kBandColor, false);
    // Written by the match's roads with a term, kept in the current language.
    s.ConnectionStateText =
        ui::Caption(*s.ConnectionStateParent, "ConnectionStateText", "", {}, {kStatusSize.x - 40, 56});

    // The master decides on the player who entered its room before its countdown ends.
    Popup found =
        MakePopup(canvas, "Popup_OpponentFound", {"Lobby_OPPONENT_FOUND", "Lobby_ACCEPT_THE_FIGHT"}, kLobbyPopupSize);
    lobby.Popup_OpponentFound = found.page;
    lobby.TimerText_OpponentFound = Countdown(*found.panel, "TimerText_OpponentFound");
    ManagerButton(*found.panel, "Button_Accept", "Interface_ACCEPT", {-240, kLobbyBackPosition.y}, kPopupButtonSize, mm,
                  &M::OnClick_Button_Accept);
    ManagerButton(*found.panel, "Button_Refuse", "Interface_REFUSE", {240, kLobbyBackPosition.y}, kPopupButtonSize, mm,
                  &M::OnClick_Button_Refuse, kQuietColor);

    // The joiner waits for that decision, with the same countdown; it may go back.
    Popup waiting = MakePopup(canvas, "Popup_PlayerFound_Player2",
                              {"Lobby_OPPONENT_FOUND", "Lobby_WAITING_FOR_OPPONENT"}, kLobbyPopupSize);
    lobby.Popup_PlayerFound_Player2 = waiting.page;
    lobby.TimerText_OpponentFound_Player2 = Countdown(*waiting.panel, "TimerText_OpponentFound_Player2");

    Popup left = MakePopup(canvas, "Popup_OpponentLeftTheMatch", {"Lobby_OPPONENT_LEFT"}, {kPopupSize.x, 260});
    s.Popup_OpponentLeftTheMatch = left.page;
}

void BuildLobbyBackButton(M& mm, GameObject& canvas) {
    // It shows only with the joiner's popup: drawn above it (and the loading screen), where
    // that popup's own button would be, so that it stays pressable.
    mm.Online.Screens.Button_Back_Lobby =
        ManagerButton(canvas, "Button_Back_Lobby", "Interface_BACK", kLobbyBackPosition, kPopupButtonSize, mm,
                      &M::OnClick_Button_Back_Lobby, kQuietColor);
    mm.Online.Screens.Button_Back_Lobby->SetActive(false);
}

}  // namespace content::match_ui
