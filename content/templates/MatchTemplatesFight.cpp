// The fight's interface (both health bars with their damage fills and names, the timer,
// the intro banners) and the end of a fight (result banners, the reward choice with
// its amounts, the next-mission panel, the forest series' unlock, the time-out banner
// and the popups of the advert roads).
#include <string>

#include "content/templates/MatchTemplatesParts.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content::match_ui {

namespace {

namespace ui = content::ui;
using M = MultiplayerManager;

// ---- health bars -------------------------------------------------------------------------------------
// Both bars reach toward the timer in the middle and empty toward their own outer end,
// the left one the device's own fighter. They stay clear of the pause button in the
// top right corner.
struct BarSide {
    const char* prefix;  // "Player1", "Player2"
    float x;
    engine::Image::FillOrigin origin;
};
constexpr BarSide kLeftBar{"Player1", -450, engine::Image::FillOrigin::Left};
constexpr BarSide kRightBar{"Player2", 450, engine::Image::FillOrigin::Right};
constexpr float kBarY = 470;
constexpr Vector2 kBarSize{660, 46};
constexpr float kBarBorder = 5;
constexpr Color kBarBackColor{0.05f, 0.05f, 0.06f, 0.9f};
constexpr Color kHealthColor{1, 0.78f, 0.1f, 1};
constexpr Color kDamageColor{0.85f, 0.12f, 0.08f, 1};
constexpr float kNameY = -50;  // below its bar
// Each bar shakes sideways when it is redrawn.
constexpr engine::Vector3 kBarShake{12, 0, 0};
constexpr float kBarShakeDuration = 0.3f;

struct HealthBarParts {
    GameObject* bar;
    GameObject* fill;
    GameObject* damage;
    engine::Text* name;
};

HealthBarParts HealthBar(GameObject& group, const BarSide& side) {
    const std::string p = side.prefix;
    GameObject* bar = ui::Decoration(group, "HealthBar_" + p, {side.x, kBarY}, kBarSize, kBarBackColor);
    auto* shake = bar->AddComponent<engine::TweenAnimation>();
    shake->animationType = engine::TweenAnimation::Type::PunchAnchorPos;
    shake->endValueV3 = kBarShake;
    shake->duration = kBarShakeDuration;
    shake->autoPlay = false;
    const Vector2 inner{kBarSize.x - 2 * kBarBorder, kBarSize.y - 2 * kBarBorder};
    // The damage fill lies under the fill and follows it after a delay.
    GameObject* damage = ui::Element(*bar, "HealthBarFill_" + p + "_Damage", {}, inner);
    ui::Picture(*damage, kDamageColor)->SetFillOrigin(side.origin);
    GameObject* fill = ui::Element(*bar, "HealthBarFill_" + p, {}, inner);
    ui::Picture(*fill, kHealthColor)->SetFillOrigin(side.origin);
    engine::Text* name = ui::Label(*bar, p + "_Name_Text", "", {0, kNameY}, {kBarSize.x - 60, 46});
    return {bar, fill, damage, name};
}

}  // namespace

void BuildFightInterface(M& mm, GameObject& canvas) {
    game::MatchScreens& s = mm.Screens;
    game::FightBarScreens& bars = mm.Fight.Screens;
    s.InGameUI = ui::Element(canvas, "InGameUI", {}, ui::kFullScreen, false);
    bars.HealthBarsParentGrp = ui::Element(*s.InGameUI, "HealthBarsParentGrp", {}, ui::kFullScreen, false);
    HealthBarParts left = HealthBar(*bars.HealthBarsParentGrp, kLeftBar);
    HealthBarParts right = HealthBar(*bars.HealthBarsParentGrp, kRightBar);
    bars.HealthBar_Player1 = left.bar;
    bars.HealthBarFill_Player1 = left.fill;
    bars.HealthBarFill_Player1_Damage = left.damage;
    bars.Player1_Name_Text = left.name;
    bars.HealthBar_Player2 = right.bar;
    bars.HealthBarFill_Player2 = right.fill;
    bars.HealthBarFill_Player2_Damage = right.damage;
    bars.Player2_Name_Text = right.name;
    GameObject* timer = ui::Decoration(*s.InGameUI, "TimerInGame", {0, kBarY - 10}, {170, 110}, kBarBackColor);
    bars.TimerInGame_Text = ui::Label(*timer, "TimerInGame_Text", "99", {}, {150, 100});
    s.IntroInGame = ui::Element(*s.InGameUI, "IntroInGame", {}, ui::kFullScreen, false);
    s.GetReady = Banner(*s.IntroInGame, "GetReady", "Fight_GET_READY", {0, 150}, {0.1f, 0.25f, 0.6f, 0.85f});
    s.Fight = Banner(*s.IntroInGame, "Fight", "Fight_FIGHT", {0, 150}, {0.75f, 0.15f, 0.05f, 0.85f});
}

// ---- end of the fight ---------------------------------------------------------------------------------
namespace {

constexpr Vector2 kRewardPanelSize{1160, 520};
constexpr Vector2 kRewardButtonSize{500, 240};
constexpr float kRewardButtonX = 275;
constexpr float kRewardButtonY = -70;
constexpr Color kVideoColor{0.15f, 0.5f, 0.25f, 1};

// A reward button: what it does on top, the gold it pays below with its unit.
GameObject* RewardButton(GameObject& parent, const std::string& name, std::string_view term, float x, Color color,
                         M& mm, void (M::*handler)(), engine::Ref<engine::Text>& amount,
                         const std::string& amountName) {
    GameObject* button = ManagerButton(parent, name, {}, {x, kRewardButtonY}, kRewardButtonSize, mm, handler, color);
    ui::Caption(*button, name + "_Caption", term, {0, 60}, {kRewardButtonSize.x - 40, 58});
    ui::Decoration(*button, name + "_Band", {0, -55}, {kRewardButtonSize.x - 40, 96}, kBandColor);
    amount = ui::Label(*button, amountName, "0", {-70, -55}, {220, 84});
    ui::Caption(*button, name + "_Unit", "Rewards_GOLD", {110, -55}, {180, 56});
    return button;
}

}  // namespace

void BuildEndOfFightScreens(M& mm, GameObject& canvas) {
    game::EndOfFightScreens& s = mm.EndOfFight.Screens;
    s.EndGame_Screen = ui::Element(canvas, "EndGame_Screen", {}, ui::kFullScreen, false);
    GameObject& screen = *s.EndGame_Screen;
    s.EndGame_Victory = Banner(screen, "EndGame_Victory", "Fight_VICTORY", {0, 330}, {0.8f, 0.55f, 0.05f, 0.88f});
    s.EndGame_Defeat = Banner(screen, "EndGame_Defeat", "Fight_DEFEAT", {0, 330}, {0.55f, 0.08f, 0.08f, 0.88f});
    s.EndGame_Draw = Banner(screen, "EndGame_Draw", "Fight_DRAW", {0, 330}, {0.3f, 0.3f, 0.35f, 0.88f});

    // The reward choice: the experience both choices pay, then the two buttons, each
    // with its gold.
    s.EndGame_MenuRewards = ui::Element(screen, "EndGame_MenuRewards", {0, -180}, kRewardPanelSize, false);
    s.RewardUI = ui::Decoration(*s.EndGame_MenuRewards, "RewardUI", {}, kRewardPanelSize, kPanelColor, false);
    GameObject& choice = *s.RewardUI;
    ui::Caption(choice, "EndGame_MenuRewards_Title", "Rewards_TITLE", {0, 205}, {600, 70});
    s.Reward_Exp_Text = ui::Label(choice, "Reward_Exp_Text", "0", {-130, 125}, {200, 70});
    ui::Caption(choice, "Reward_Exp_Unit", "Rewards_EXPERIENCE", {130, 125}, {340, 52});
    RewardButton(choice, "Button_Reward_NormalGold", "Rewards_COLLECT", -kRewardButtonX, kActionColor, mm,
                 &M::OnClick_Button_RewardNormal, s.Reward_Gold_Text, "Reward_Gold_Text");
    RewardButton(choice, "Button_Reward_MultipliedGold", "Rewards_TRIPLE", kRewardButtonX, kVideoColor, mm,
                 &M::OnClick_Button_RewardMultiplied, s.Reward_MultipliedGold_Text, "Reward_MultipliedGold_Text");
    s.Button_Reward_NormalGold = choice.transform().Find("Button_Reward_NormalGold")->gameObject();
    s.Button_Reward_MultipliedGold = choice.transform().Find("Button_Reward_MultipliedGold")->gameObject();

    s.EndGame_MenuNext = ui::Decoration(screen, "EndGame_MenuNext", {0, -200}, {1240, 240}, kPanelColor, false);
    ManagerButton(*s.EndGame_MenuNext, "Button_EndGame_MainMenu", "Rewards_MAIN_MENU", {-300, 0}, {560, 130}, mm,
                  &M::OnClick_Button_EndGame_MainMenu, kQuietColor);
    ManagerButton(*s.EndGame_MenuNext, "Button_EndGame_Next", "Rewards_NEXT_MISSION", {300, 0}, {560, 130}, mm,
                  &M::OnClick_Button_EndGame_Next);

    // The forest series opening: its picture, whose lock fades and whose frame lights up.
    s.EndGame_UnlockSeries = ui::Decoration(screen, "EndGame_UnlockSeries", {0, -160}, {1160, 560}, kPanelColor, false);
    s.EndGame_UnlockSeries->AddComponent<engine::CanvasGroup>();
    ui::Caption(*s.EndGame_UnlockSeries, "EndGame_UnlockSeries_Text", "GameMode_FOREST_SERIES_UNLOCKED", {0, 205},
                {1080, 70});
    s.EndGame_Unlock_Forest_Button =
        ui::Element(*s.EndGame_UnlockSeries, "EndGame_Unlock_Forest_Button", {0, -40}, {420, 340}, false);
    s.EndGame_Unlock_Forest_CadreImage =
        ui::Element(*s.EndGame_Unlock_Forest_Button, "EndGame_Unlock_Forest_CadreImage", {}, {420, 340});
    ui::Picture(*s.EndGame_Unlock_Forest_CadreImage, {0.4f, 0.4f, 0.4f, 1}, ui::Clicks::PassThrough, "Fond_Forest");
    ui::Caption(*s.EndGame_Unlock_Forest_CadreImage, "EndGame_Unlock_Forest_Name", "GameMode_FOREST_SERIES", {0, -120},
                {400, 56});
    s.EndGame_Unlock_Forest_Lock =
        ui::Element(*s.EndGame_Unlock_Forest_Button, "EndGame_Unlock_Forest_Lock", {0, 30}, {130, 150});
    ui::Picture(*s.EndGame_Unlock_Forest_Lock, engine::Color::White(), ui::Clicks::PassThrough, "Lock");

    Popup noVideo = MakePopup(screen, "Popup_ErrorRewardVideoNoInternet", {"Popup_NO_VIDEO", "Popup_CHECK_CONNECTION"});
    s.Popup_ErrorRewardVideoNoInternet = noVideo.page;
    ManagerButton(*noVideo.panel, "Button_OK_RewardVideoErrorConnection", "Interface_OK", {0, kPopupButtonY},
                  kPopupButtonSize, mm, &M::OnClick_Button_OK_RewardVideoErrorConnection);

    // The tripled gold received: the amount the button showed, with its unit.
    Popup received = MakePopup(screen, "Popup_ReceiveReward", {"Rewards_RECEIVED"});
    s.Popup_ReceiveReward = received.page;
    s.Popup_ReceiveReward_AmountReward =
        ui::Label(*received.panel, "Popup_ReceiveReward_AmountReward", "0", {-80, -40}, {300, 130});
    ui::Caption(*received.panel, "Popup_ReceiveReward_Unit", "Rewards_GOLD", {150, -40}, {220, 80});

    s.TimesUp = Banner(canvas, "TimesUp", "Fight_TIMES_UP", {0, 130}, {0.1f, 0.1f, 0.12f, 0.85f});
}

}  // namespace content::match_ui
