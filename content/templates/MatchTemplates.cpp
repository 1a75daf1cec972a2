/*
 * Builds the whole match object in code: the manager component, its cameras and spawn points, and
 * one canvas holding the mode menu, fight interface, end screens, lobby popups and fade overlay.
 * Small helpers create the objects, and the larger builders store them in the manager's Screens,
 * through which the manager reaches them later. Creation order matters twice: parents must be
 * stored before a builder dereferences them, and later siblings on the canvas are drawn above
 * earlier ones. Most screens start hidden, often inside hidden parents, so showing one means
 * activating its ancestors as well. Presses travel back through listeners that hold a Ref to the
 * manager and check it first.
 */
#include "content/templates/MatchTemplates.h"

#include "content/scenes/StageLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/localisation/Localization.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MultiplayerManager.h"
#include "game/misc/KeepAliveAcrossScenes.h"
#include "game/ui/ButtonChallenge.h"
#include "game/ui/Button_Mission.h"
#include "game/menus/CustomButtonBexel.h"
#include "net/NetworkView.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Ref;

// Layout of the match interface on a 1920 x 1080 reference screen (anchored positions
// from the centre).
struct HealthBarLayout {
    // Handed to UiChild as the anchored position; the bar's two fills and its name label are then
    // placed relative to the bar itself.
    engine::Vector2 position;
    engine::Vector2 size;
};
// The bars mirror each other about x = 0, at the same height as the timer label, which sits
// between them at {0, 460}. Moving the bars up or down means moving the timer too.
constexpr HealthBarLayout kLeftBar{{-520, 460}, {700, 48}};
constexpr HealthBarLayout kRightBar{{520, 460}, {700, 48}};
constexpr engine::Vector2 kNameLabelOffset{0, 44};
constexpr engine::Vector2 kConnectionStatePosition{0, -380};
// Each bar shakes sideways when it is redrawn.
constexpr engine::Vector3 kBarShake{12, 0, 0};
constexpr float kBarShakeDuration = 0.3f;
constexpr engine::Vector2 kButtonSize{420, 120};
constexpr engine::Color kButtonColor{0.95f, 0.7f, 0.15f, 1};
constexpr engine::Vector2 kPopupSize{900, 500};
// The game's page in the store, opened by the outdated-version popup.
constexpr const char* kStorePageUrl = "market://details?id=com.sauria.game";
// Mission lists: one button per mission, 1 to 24, side by side in a scrolled panel.
constexpr std::int32_t kMissionsPerSeries = 24;
// Distance from one button's position to the next. With buttons 180 wide this leaves a gap of 40.
constexpr float kMissionButtonSpacing = 220;
constexpr engine::Vector2 kMissionButtonSize{180, 180};
constexpr engine::Color kLockedSeriesColor{0.5f, 0.5f, 0.5f, 1};
// The victory camera looks at the winner (or the loser's spot) from in front and above.
constexpr engine::Vector3 kVictoryCameraOffset{0, 4, 9};

// The active flag is the object's own: a child created as shown still stays invisible while a
// parent is hidden. Several screens below rely on this and appear complete as soon as their parent
// is activated.
GameObject* Child(GameObject& parent, const char* name, bool shown = true) {
    GameObject* go = parent.CreateChild(name);
    go->SetActive(shown);
    return go;
}

// Adds the RectTransform that the layout code relies on; Banner's callers, for instance, fetch it
// again without a null check. Interface objects should therefore be made here rather than with
// Child.
GameObject* UiChild(GameObject& parent, const char* name, bool shown = true, engine::Vector2 position = {},
                    engine::Vector2 size = {100, 100}) {
    GameObject* go = Child(parent, name, shown);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return go;
}

// The rectangle is 400 x 60 whatever the parent's size, and the position counts from the parent.
// The Text is returned, not its object, so that the caller can store it for later updates.
engine::Text* Label(GameObject& parent, const char* name, std::string text, engine::Vector2 position = {}) {
    auto* label = UiChild(parent, name, true, position, {400, 60})->AddComponent<engine::Text>();
    label->SetText(std::move(text));
    return label;
}

// Adds the Image to an object that already exists, so call it once per object. SeriesButton's
// callers count on that Image being there when they fetch it with GetComponent.
engine::Image* Picture(GameObject& go, engine::Color color, std::string sprite = {}) {
    auto* image = go.AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetSprite(std::move(sprite));
    return image;
}

// Captions in the language of the moment; the term itself where there is no table.
std::string Words(const char* term) {
    // Looked up while the interface is being built and then copied into the label, so nothing here
    // updates a caption after a later change of language.
    return engine::Localization::HasTerm(term) ? engine::Localization::GetTranslation(term) : std::string(term);
}

// A pressable button bound to one of the manager's handlers; scripts press it by name.
GameObject* ButtonChild(GameObject& parent, const char* name, const char* captionTerm, engine::Vector2 position,
                        game::MultiplayerManager& mm, void (game::MultiplayerManager::*handler)()) {
    GameObject* go = UiChild(parent, name, true, position, kButtonSize);
    Picture(*go, kButtonColor);
    // The listener keeps a Ref instead of the raw pointer. If the manager is gone when the button
    // is pressed, Get gives null and the press does nothing.
    Ref<game::MultiplayerManager> manager(&mm);
    go->AddComponent<engine::Button>()->AddListener([manager, handler] {
        if (game::MultiplayerManager* m = manager.Get()) (m->*handler)();
    });
    // A null term leaves the button without a caption. Otherwise the label is named after the
    // button plus "_Caption", a name that BuildFightModeMenu searches for on the mission play
    // button, so the suffix can't change here alone.
    if (captionTerm) Label(*go, (std::string(name) + "_Caption").c_str(), Words(captionTerm));
    return go;
}

// Starts hidden at height 120. The three result banners are moved up to 300 by
// BuildEndOfFightScreens, which leaves room for the panels beneath them.
GameObject* Banner(GameObject& parent, const char* name, const char* term) {
    GameObject* go = UiChild(parent, name, false, {0, 120}, {900, 200});
    Label(*go, (std::string(name) + "_Text").c_str(), Words(term));
    return go;
}

// Plain pointers that carry the pieces of one bar back to BuildMatchManager, which stores them in
// the manager's references straight away. Nothing here owns the objects; they belong to the
// hierarchy.
struct HealthBarParts {
    GameObject* bar;
    GameObject* fill;
    GameObject* damage;
    engine::Text* name;
};

HealthBarParts HealthBar(GameObject& group, const char* barName, const char* fillName, const char* damageName,
                         const char* labelName, const HealthBarLayout& layout) {
    GameObject* bar = UiChild(group, barName, true, layout.position, layout.size);
    Picture(*bar, {0.1f, 0.1f, 0.1f, 0.8f});
    auto* shake = bar->AddComponent<engine::TweenAnimation>();
    shake->animationType = engine::TweenAnimation::Type::PunchAnchorPos;
    shake->endValueV3 = kBarShake;
    shake->duration = kBarShakeDuration;
    // Building or showing the bar must not shake it, so the tween waits until other code plays it.
    shake->autoPlay = false;
    // The damage fill sits behind the fill and follows it after a delay.
    GameObject* damage = UiChild(*bar, damageName, true, {}, layout.size);
    Picture(*damage, {1, 0.85f, 0.2f, 1});
    GameObject* fill = UiChild(*bar, fillName, true, {}, layout.size);
    Picture(*fill, {0.85f, 0.1f, 0.1f, 1});
    engine::Text* name = Label(*bar, labelName, "", kNameLabelOffset);
    return {bar, fill, damage, name};
}

// The name serves both as the object's name and as the key in the stage layout. If the layout has
// no such point, the object is still made and stays at its default pose, so the manager's
// reference is filled either way. Only the yaw is taken from the layout; a spawn point can't tilt.
GameObject* SpawnPoint(GameObject& root, const StageLayout& stage, const char* name) {
    GameObject* go = Child(root, name);
    if (const StageSpawnPoint* s = stage.FindSpawnPoint(name)) {
        go->transform().SetPosition(s->position);
        go->transform().SetRotation(engine::Quaternion::Euler(0, s->yaw, 0));
    }
    return go;
}

// The end of a fight: result banners (their punch is made at the first frame), the
// reward choice with its two buttons, the popups of the advert roads, the next-mission
// panel and the forest series' unlock. TimesUp comes after the end screen, above it.
void BuildEndOfFightScreens(game::MultiplayerManager& mm, GameObject& canvas) {
    using M = game::MultiplayerManager;
    // Result banners, reward panel, next-mission panel and advert popups are children of this
    // screen, so none of them can show until it is active.
    mm.Screens.EndGame_Screen = UiChild(canvas, "EndGame_Screen", false, {}, {1920, 1080});
    GameObject& screen = *mm.Screens.EndGame_Screen;
    mm.Screens.EndGame_Victory = Banner(screen, "EndGame_Victory", "Fight_VICTORY");
    mm.Screens.EndGame_Defeat = Banner(screen, "EndGame_Defeat", "Fight_DEFEAT");
    mm.Screens.EndGame_Draw = Banner(screen, "EndGame_Draw", "Fight_DRAW");
    // Banner places its object at {0, 120}; the result banners need to stand higher because the
    // panels below them are centred at -160.
    for (GameObject* banner :
         {mm.Screens.EndGame_Victory.Get(), mm.Screens.EndGame_Defeat.Get(), mm.Screens.EndGame_Draw.Get()})
        banner->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 300});

    mm.Screens.EndGame_MenuRewards = UiChild(screen, "EndGame_MenuRewards", false, {0, -160}, {1000, 500});
    Label(*mm.Screens.EndGame_MenuRewards, "EndGame_MenuRewards_Title", Words("Rewards_TITLE"), {0, 180});
    // Hidden inside a hidden panel inside a hidden screen: the reward buttons become visible only
    // once EndGame_Screen, EndGame_MenuRewards and RewardUI have all been activated.
    mm.Screens.RewardUI = UiChild(*mm.Screens.EndGame_MenuRewards, "RewardUI", false, {}, {1000, 200});
    mm.Screens.Button_Reward_NormalGold =
        ButtonChild(*mm.Screens.RewardUI, "Button_Reward_NormalGold", "Rewards_COLLECT", {-240, 0}, mm,
                    &M::OnClick_Button_RewardNormal);
    // A child of the button, 80 below its centre, so the amount moves and hides with the button.
    // The "0" stands there until the real amount is written.
    mm.Screens.Reward_Gold_Text = Label(*mm.Screens.Button_Reward_NormalGold, "Reward_Gold_Text", "0", {0, -80});
    mm.Screens.Button_Reward_MultipliedGold =
        ButtonChild(*mm.Screens.RewardUI, "Button_Reward_MultipliedGold", "Rewards_TRIPLE", {240, 0}, mm,
                    &M::OnClick_Button_RewardMultiplied);
    mm.Screens.Reward_MultipliedGold_Text =
        Label(*mm.Screens.Button_Reward_MultipliedGold, "Reward_MultipliedGold_Text", "0", {0, -80});

    // Has the same position as the reward panel, and its two buttons stand at the same x values,
    // -240 and 240. The two panels are meant to take turns; shown together they would cover each
    // other.
    mm.Screens.EndGame_MenuNext = UiChild(screen, "EndGame_MenuNext", false, {0, -160}, {1000, 300});
    ButtonChild(*mm.Screens.EndGame_MenuNext, "Button_EndGame_Next", "Rewards_NEXT_MISSION", {240, 0}, mm,
                &M::OnClick_Button_EndGame_Next);
    ButtonChild(*mm.Screens.EndGame_MenuNext, "Button_EndGame_MainMenu", "Rewards_MAIN_MENU", {-240, 0}, mm,
                &M::OnClick_Button_EndGame_MainMenu);

    mm.Screens.EndGame_UnlockSeries = UiChild(screen, "EndGame_UnlockSeries", false, {0, -100}, kPopupSize);
    // A CanvasGroup covers the whole panel, so its text, picture and lock can be faded together
    // instead of one by one.
    mm.Screens.EndGame_UnlockSeries->AddComponent<engine::CanvasGroup>();
    Label(*mm.Screens.EndGame_UnlockSeries, "EndGame_UnlockSeries_Text", Words("GameMode_FOREST_SERIES_UNLOCKED"),
          {0, 180});
    // Despite its name this is a bare container with no Button component: it groups the forest
    // picture and the lock, and pressing it triggers nothing. The lock is created after the
    // picture so that it lies on top.
    mm.Screens.EndGame_Unlock_Forest_Button =
        UiChild(*mm.Screens.EndGame_UnlockSeries, "EndGame_Unlock_Forest_Button", false, {}, {300, 300});
    mm.Screens.EndGame_Unlock_Forest_CadreImage =
        UiChild(*mm.Screens.EndGame_Unlock_Forest_Button, "EndGame_Unlock_Forest_CadreImage", true, {}, {300, 300});
    Picture(*mm.Screens.EndGame_Unlock_Forest_CadreImage, {0.4f, 0.4f, 0.4f, 1}, "Fond_Forest");
    mm.Screens.EndGame_Unlock_Forest_Lock =
        UiChild(*mm.Screens.EndGame_Unlock_Forest_Button, "EndGame_Unlock_Forest_Lock", true, {}, {120, 120});
    Picture(*mm.Screens.EndGame_Unlock_Forest_Lock, engine::Color::White(), "Lock");

    // Created after the reward and next-mission panels under the same parent, so it covers them
    // when it opens. Its OK button is a child and disappears along with it.
    mm.Screens.Popup_ErrorRewardVideoNoInternet =
        UiChild(screen, "Popup_ErrorRewardVideoNoInternet", false, {}, kPopupSize);
    Picture(*mm.Screens.Popup_ErrorRewardVideoNoInternet, {0.1f, 0.1f, 0.1f, 0.95f});
    Label(*mm.Screens.Popup_ErrorRewardVideoNoInternet, "Popup_ErrorRewardVideoNoInternet_Text",
          Words("Popup_NO_ADVERT"), {0, 80});
    ButtonChild(*mm.Screens.Popup_ErrorRewardVideoNoInternet, "Button_OK_RewardVideoErrorConnection", "Interface_OK",
                {0, -150}, mm, &M::OnClick_Button_OK_RewardVideoErrorConnection);

    // Holds a text and an amount but no button, so a press can't close it; it has to be hidden by
    // code.
    mm.Screens.Popup_ReceiveReward = UiChild(screen, "Popup_ReceiveReward", false, {}, kPopupSize);
    Picture(*mm.Screens.Popup_ReceiveReward, {0.1f, 0.1f, 0.1f, 0.95f});
    Label(*mm.Screens.Popup_ReceiveReward, "Popup_ReceiveReward_Text", Words("Rewards_RECEIVED"), {0, 80});
    mm.Screens.Popup_ReceiveReward_AmountReward =
        Label(*mm.Screens.Popup_ReceiveReward, "Popup_ReceiveReward_AmountReward", "0");

    // Held by the manager's references; no flow of this game shows them.
    mm.Screens.Popup_RateTheGame = UiChild(canvas, "Popup_RateTheGame", false, {}, kPopupSize);
    mm.Screens.Popup_Rematch = UiChild(canvas, "Popup_Rematch", false, {}, kPopupSize);

    // Attached to the canvas and not to the end screen, so it can be shown while the end screen is
    // still hidden.
    mm.Screens.TimesUp = Banner(canvas, "TimesUp", "Fight_TIMES_UP");
}


// The fight-mode menu: the four mode buttons, the missions screen (series choice and
// the two mission lists with the play button), the challenges list, the back button
// and the three error popups of an online attempt.
void BuildMissionList(game::MultiplayerManager& mm, GameObject& panel, const char* listName, const char* series,
                      std::vector<Ref<game::Button_Mission>>& buttons) {
    // The list is as wide as its buttons need: 24 x 220 = 5280. It starts hidden, since both
    // series' lists share one panel and would overlap.
    GameObject* list = UiChild(panel, listName, false, {}, {kMissionsPerSeries * kMissionButtonSpacing, 240});
    Ref<game::MultiplayerManager> manager(&mm);
    for (std::int32_t n = 1; n <= kMissionsPerSeries; ++n) {
        // The series name keeps the two lists apart for scripts that press buttons by name:
        // "Button_Mission_Desert_1" and "Button_Mission_Forest_1". Mission n stands at (n - 1) x
        // 220, so the first is at 0 and the 24th at 5060.
        const std::string name = std::string("Button_Mission_") + series + "_" + std::to_string(n);
        GameObject* go = UiChild(*list, name.c_str(), true, {(static_cast<float>(n) - 1) * kMissionButtonSpacing, 0},
                                 kMissionButtonSize);
        Picture(*go, engine::Color::White(), "Mission");
        auto* button = go->AddComponent<engine::Button>();
        auto* mission = go->AddComponent<game::Button_Mission>();
        mission->MissionNumber = n;
        mission->SpriteCompleted = "MissionCompleted";
        // Missions start out locked and unselected; later code has to hide the lock and show the
        // selection frame.
        mission->LockGo = UiChild(*go, (name + "_Lock").c_str(), true, {}, {80, 80});
        mission->SelectionGo = UiChild(*go, (name + "_Selection").c_str(), false, {}, kMissionButtonSize);
        Label(*go, (name + "_Number").c_str(), std::to_string(n));
        // Carries the mission number but not the series. Both lists call the same handler, so the
        // manager must know by itself which series is open.
        mission->onSelected = [manager](std::int32_t number) {
            if (game::MultiplayerManager* m = manager.Get()) m->OnClick_Button_Mission(number);
        };
        // A second Ref, to the mission component this time: the press goes to Button_Mission
        // first, and reaches the manager through onSelected rather than directly.
        Ref<game::Button_Mission> ref(mission);
        button->AddListener([ref] {
            if (game::Button_Mission* b = ref.Get()) b->OnClick_Button_Mission();
        });
        // Appends without clearing, so the list has to be empty on entry. Mission n then sits at
        // index n - 1.
        buttons.emplace_back(mission);
    }
}

GameObject* SeriesButton(GameObject& parent, const char* name, const char* term, engine::Vector2 position,
                         game::MultiplayerManager& mm, int series) {
    GameObject* go = UiChild(parent, name, true, position, {600, 400});
    // Series 0 gets the desert picture and any other number the forest one. The same number is
    // passed to the manager on a press, so a third series needs its own case here.
    Picture(*go, engine::Color::White(), series == 0 ? "Fond_Desert" : "Fond_Forest");
    Ref<game::MultiplayerManager> manager(&mm);
    go->AddComponent<engine::Button>()->AddListener([manager, series] {
        if (game::MultiplayerManager* m = manager.Get()) m->OnClick_Button_ChooseSeries(series);
    });
    Label(*go, (std::string(name) + "_Caption").c_str(), Words(term), {0, -160});
    return go;
}

void BuildChallengeEntry(game::MultiplayerManager& mm, GameObject& panel, game::Challenges challenge, const char* term,
                         float y) {
    // The suffix ends up in the names of the entry's objects, which keeps the four entries
    // distinct for anything that looks them up by name.
    const std::string suffix = game::ToString(challenge);
    GameObject* go = UiChild(panel, ("ButtonChallenge_" + suffix).c_str(), true, {0, y}, {1400, 180});
    Picture(*go, {0.1f, 0.1f, 0.1f, 0.8f});
    auto* entry = go->AddComponent<game::ButtonChallenge>();
    entry->Challenge = challenge;
    Label(*go, ("ButtonChallenge_" + suffix + "_Title").c_str(), Words(term), {-450, 40});
    Label(*go, ("ButtonChallenge_" + suffix + "_Play10").c_str(), Words("Challenges_PLAY_10_BATTLES"), {-100, 40});
    Label(*go, ("ButtonChallenge_" + suffix + "_Win10").c_str(), Words("Challenges_WIN_10_BATTLES"), {-100, -40});
    // Count texts and fill bars are paired by height: the play-10 goal uses y = 40 and the win-10
    // goal y = -40, in line with their labels. "0/10" shows until progress is written.
    entry->ProgressChallenge_Play10_CountText = Label(*go, ("Progress_Play10_" + suffix).c_str(), "0/10", {250, 40});
    entry->ProgressChallenge_Win10_CountText = Label(*go, ("Progress_Win10_" + suffix).c_str(), "0/10", {250, -40});
    // Captures locals by reference, which is fine as long as it is called within this function and
    // not stored as a listener.
    auto bar = [&](const std::string& name, float barY) {
        GameObject* b = UiChild(*go, name.c_str(), true, {100, barY}, {300, 24});
        return Picture(*b, {0.2f, 0.8f, 0.2f, 1});
    };
    entry->ProgressChallenge_Play10_FillAmount = bar("Fill_Play10_" + suffix, 40);
    entry->ProgressChallenge_Win10_FillAmount = bar("Fill_Win10_" + suffix, -40);
    Ref<game::MultiplayerManager> manager(&mm);
    // The entry passes its own challenge back as the argument, so this callback is the same for
    // all four entries and captures nothing but the manager.
    entry->onPlay = [manager](game::Challenges c) {
        if (game::MultiplayerManager* m = manager.Get()) m->PLAY_Challenge(c);
    };
    GameObject* play = UiChild(*go, ("Button_Play_" + suffix).c_str(), true, {560, 0}, {220, 120});
    Picture(*play, kButtonColor);
    // The press goes to the entry, and the entry reaches the manager through onPlay; the button
    // itself doesn't know which challenge it starts.
    Ref<game::ButtonChallenge> ref(entry);
    play->AddComponent<engine::Button>()->AddListener([ref] {
        if (game::ButtonChallenge* e = ref.Get()) e->OnClick_Button_Play();
    });
    Label(*play, ("Button_Play_" + suffix + "_Caption").c_str(), Words("Menu_PLAY"));
}

// Makes a popup without a way out: the callers add the buttons, because the handlers differ and
// one popup needs two. Also used for the challenge reward, which is no error but has the same
// shape.
GameObject* ErrorPopup(GameObject& canvas, const char* name, const char* term) {
    GameObject* popup = UiChild(canvas, name, false, {}, kPopupSize);
    Picture(*popup, {0.1f, 0.1f, 0.1f, 0.95f});
    Label(*popup, (std::string(name) + "_Text").c_str(), Words(term), {0, 80});
    return popup;
}

// CanvasFightModeSelection and MainMenu_ModeSelection must already be set, as both are
// dereferenced unchecked; BuildMatchManager creates them just before the call.
void BuildFightModeMenu(game::MultiplayerManager& mm, GameObject& canvas) {
    using M = game::MultiplayerManager;
    game::MatchScreens& s = mm.Screens;
    mm.StorePageUrl = kStorePageUrl;
    // The sprite names have to be assigned before the background is built, because the background
    // starts with s.Fond_Desert.
    s.Fond_LoadingScreen = "Fond_LoadingScreen";
    s.Fond_Sky = "Fond_Sky";
    s.Fond_Desert = "Fond_Desert";
    s.Fond_Forest = "Fond_Forest";
    GameObject& screen = *s.CanvasFightModeSelection;
    GameObject* background = UiChild(screen, "Image_Fond_ModeSelection", true, {}, {1920, 1080});
    s.Image_Fond_ModeSelection = Picture(*background, engine::Color::White(), s.Fond_Desert);

    GameObject& modes = *s.MainMenu_ModeSelection;
    ButtonChild(modes, "Button_QuickFight", "GameMode_QUICK_FIGHT", {-480, 120}, mm, &M::OnClick_Button_QuickFight);
    ButtonChild(modes, "Button_Mode_VS_AI_Missions", "GameMode_MISSIONS", {0, 120}, mm, &M::OnClick_Button_Mode_VS_AI_Missions);
    ButtonChild(modes, "Button_Challenges", "GameMode_CHALLENGES", {480, 120}, mm, &M::OnClick_Button_Challenges);
    ButtonChild(modes, "Button_Mode_Online_1v1", "GameMode_ONLINE", {0, -120}, mm, &M::OnClick_Button_Mode_Online_1v1);

    s.Missions_MainMenu = UiChild(screen, "Missions_MainMenu", false, {}, {1920, 1080});
    // Shown within its hidden parent, while the scroll menu next to it is hidden. Opening
    // Missions_MainMenu therefore lands on the series choice first.
    s.Missions_Menu_ChooseSeries = UiChild(*s.Missions_MainMenu, "Missions_Menu_ChooseSeries", true, {}, {1920, 1080});
    SeriesButton(*s.Missions_Menu_ChooseSeries, "Button_Series_Desert", "GameMode_DESERT_SERIES", {-400, 0}, mm, 0);
    s.Button_Series_Forest =
        SeriesButton(*s.Missions_Menu_ChooseSeries, "Button_Series_Forest", "GameMode_FOREST_SERIES", {400, 0}, mm, 1);
    // SeriesButton puts the Image on the button's own object, so GetComponent finds it. The forest
    // series starts locked, which takes two marks, the grey tint and the lock picture; unlocking
    // has to undo both.
    s.Image_Button_Series_Forest = engine::Ref<engine::Image>(s.Button_Series_Forest->GetComponent<engine::Image>());
    s.Image_Button_Series_Forest->SetColor(kLockedSeriesColor);
    s.Lock_Series_Forest = UiChild(*s.Button_Series_Forest, "Lock_Series_Forest", true, {}, {120, 120});
    Picture(*s.Lock_Series_Forest, engine::Color::White(), "Lock");
    s.Series_ScrollMenu = UiChild(*s.Missions_MainMenu, "Series_ScrollMenu", false, {}, {1920, 1080});
    s.SeriesNameText = Label(*s.Series_ScrollMenu, "SeriesNameText", "", {0, 400});
    s.PanelScrollMissions = UiChild(*s.Series_ScrollMenu, "PanelScrollMissions", true, {}, {1920, 300});
    BuildMissionList(mm, *s.PanelScrollMissions, "Series_Scroll_Desert", "Desert", s.Buttons_Missions_List_Desert);
    BuildMissionList(mm, *s.PanelScrollMissions, "Series_Scroll_Forest", "Forest", s.Buttons_Missions_List_Forest);
    // BuildMissionList returns nothing, so the lists are found again by name. The strings must
    // equal those passed above, since the result of Find is used without a check.
    s.Series_Scroll_Desert = s.PanelScrollMissions->transform().Find("Series_Scroll_Desert")->gameObject();
    s.Series_Scroll_Forest = s.PanelScrollMissions->transform().Find("Series_Scroll_Forest")->gameObject();
    GameObject* play =
        ButtonChild(*s.Series_ScrollMenu, "Play_Button_Mission", "Menu_PLAY", {0, -380}, mm, &M::OnClick_Button_Play_Mission);
    // This button carries a second component that needs both its text and its Button. The text is
    // found through the "_Caption" name from ButtonChild, so the button must keep a caption term;
    // without one there would be no such child to find.
    auto* bexel = play->AddComponent<game::CustomButtonBexel>();
    bexel->ButtonText = engine::Ref<engine::Text>(play->transform().Find("Play_Button_Mission_Caption")->gameObject().GetComponent<engine::Text>());
    bexel->Button = engine::Ref<engine::Button>(play->GetComponent<engine::Button>());
    s.Play_Button_Mission = bexel;

    s.ChallengesMenu_ModeSelection = UiChild(screen, "ChallengesMenu_ModeSelection", false, {}, {1920, 1080});
    s.PanelScrollChallenges = UiChild(*s.ChallengesMenu_ModeSelection, "PanelScrollChallenges", true, {}, {1400, 900});
    // Entries are 200 apart and 180 high, which leaves 20 between them. The heights from 300 down
    // to -300 keep the four centred in the panel.
    BuildChallengeEntry(mm, *s.PanelScrollChallenges, game::Challenges::Challenge_DesertMidday, "Challenges_DESERT_MIDDAY", 300);
    BuildChallengeEntry(mm, *s.PanelScrollChallenges, game::Challenges::Challenge_DesertSunset, "Challenges_DESERT_SUNSET", 100);
    BuildChallengeEntry(mm, *s.PanelScrollChallenges, game::Challenges::Challenge_ForestMidday, "Challenges_FOREST_MIDDAY", -100);
    BuildChallengeEntry(mm, *s.PanelScrollChallenges, game::Challenges::Challenge_ForestSunset, "Challenges_FOREST_SUNSET", -300);

    // Belongs to the selection screen and not to one menu, so a single back button serves the
    // modes, missions and challenges. It is created after the mission and challenge menus and so
    // lies above them.
    s.Button_Back_ModeSelection =
        ButtonChild(screen, "Button_Back_ModeSelection", "Interface_BACK", {-760, 460}, mm, &M::OnClick_Button_Back_ModeSelection);

    // The popups hang on the canvas rather than on the selection screen, so they can be shown
    // while that screen is hidden.
    s.Popup_ErrorLobby = ErrorPopup(canvas, "Popup_ErrorLobby", "Popup_NO_INTERNET");
    ButtonChild(*s.Popup_ErrorLobby, "Button_OK_ErrorConnection", "Interface_OK", {0, -150}, mm, &M::OnClick_Button_OK_ErrorConnection);
    s.Popup_OnlineMode_NotAvailable = ErrorPopup(canvas, "Popup_OnlineMode_NotAvailable", "Popup_ONLINE_NOT_AVAILABLE");
    ButtonChild(*s.Popup_OnlineMode_NotAvailable, "Button_OK_Error_OnlineMode_Unavailable", "Interface_OK", {0, -150}, mm,
                &M::OnClick_Button_OK_Error_OnlineMode_Unavailable);
    s.Popup_OnlineMode_Error_NotLatestVersion =
        ErrorPopup(canvas, "Popup_OnlineMode_Error_NotLatestVersion", "Popup_UPDATE_REQUIRED");
    ButtonChild(*s.Popup_OnlineMode_Error_NotLatestVersion, "Button_Back_Error_NotLatestVersion", "Interface_BACK", {-240, -150},
                mm, &M::OnClick_Button_Back_Error_NotLatestVersion);
    ButtonChild(*s.Popup_OnlineMode_Error_NotLatestVersion, "Button_Update_Error_NotLatestVersion", "Interface_UPDATE",
                {240, -150}, mm, &M::OnClick_Button_Update_Error_NotLatestVersion);
    s.Popup_ChallengeCompletedReward = ErrorPopup(canvas, "Popup_ChallengeCompletedReward", "Challenges_COMPLETED_REWARD");
    ButtonChild(*s.Popup_ChallengeCompletedReward, "Button_Ok_ChallengeCompletedReward", "Interface_OK", {0, -150}, mm,
                &M::OnClick_Button_Ok_ChallengeCompletedReward);
}

// Stores each object in Screens as soon as it is made, because later steps and the builders it
// calls read their parents from there. When adding a screen, its place in this sequence decides
// what it covers.
void BuildMatchManager(GameObject& root, const StageLayout& stage) {
    auto* mm = root.AddComponent<game::MultiplayerManager>();
    // The online room's creator spars on the stage while it waits for an opponent.
    mm->UseWaitingLobbyForOnline = true;

    // Cameras and stage points. The fighters' set-up switches the fight camera on.
    mm->Screens.PlayerCamera = Child(root, "PlayerCamera", false);
    mm->Screens.PlayerCamera->AddComponent<engine::Camera>();
    mm->Screens.PlayerCameraLockOn = Child(root, "PlayerCameraLockOn", false);
    mm->Screens.PlayerCameraLockOn->AddComponent<engine::Camera>();
    mm->Screens.SpawnPositionPlayer1 = SpawnPoint(root, stage, "SpawnPositionPlayer1");
    mm->Screens.SpawnPositionPlayer2 = SpawnPoint(root, stage, "SpawnPositionPlayer2");
    // The origin is hidden and the camera under it is not, so activating the origin is enough to
    // switch the camera on. The camera follows wherever the origin is moved.
    mm->Screens.VictoryCameraOrigin = Child(root, "VictoryCameraOrigin", false);
    GameObject* victoryCamera = Child(*mm->Screens.VictoryCameraOrigin, "VictoryCamera");
    victoryCamera->transform().SetLocalPosition(kVictoryCameraOffset);
    // Must come after the offset is set, because the direction is worked out from the camera's
    // current position. The camera is 4 up and 9 away and aims 1 above the origin, so it looks
    // down 3 over a distance of 9, about 18 degrees.
    victoryCamera->transform().LookAt(mm->Screens.VictoryCameraOrigin->transform().position() +
                                      engine::Vector3{0, 1, 0});
    victoryCamera->AddComponent<engine::Camera>();

    // The canvas object is active while its Canvas component is switched off below. Activating a
    // screen has no visible effect until that component is enabled.
    GameObject* canvas = UiChild(root, "CanvasMultiplayerMenu", true, {}, {1920, 1080});
    auto* canvasComponent = canvas->AddComponent<engine::Canvas>();
    canvasComponent->SetEnabled(false);  // the fight-mode menu switches it on
    mm->Screens.CanvasComponent_MultiplayerMenu = canvasComponent;

    // Fight-mode selection (its screens are filled in by the menu's own set-up).
    mm->Screens.CanvasFightModeSelection = UiChild(*canvas, "CanvasFightModeSelection", false, {}, {1920, 1080});
    mm->Screens.MainMenu_ModeSelection = UiChild(*mm->Screens.CanvasFightModeSelection, "MainMenu_ModeSelection");
    BuildFightModeMenu(*mm, *canvas);

    // Fight interface.
    mm->Screens.InGameUI = UiChild(*canvas, "InGameUI", false, {}, {1920, 1080});
    // Hidden separately from InGameUI, so the fight interface can be up, with its timer, before
    // the health bars appear.
    mm->Screens.HealthBarsParentGrp = UiChild(*mm->Screens.InGameUI, "HealthBarsParentGrp", false, {}, {1920, 1080});
    HealthBarParts left = HealthBar(*mm->Screens.HealthBarsParentGrp, "HealthBar_Player1", "HealthBarFill_Player1",
                                    "HealthBarFill_Player1_Damage", "Player1_Name_Text", kLeftBar);
    HealthBarParts right = HealthBar(*mm->Screens.HealthBarsParentGrp, "HealthBar_Player2", "HealthBarFill_Player2",
                                     "HealthBarFill_Player2_Damage", "Player2_Name_Text", kRightBar);
    mm->Screens.HealthBar_Player1 = left.bar;
    mm->Screens.HealthBarFill_Player1 = left.fill;
    mm->Screens.HealthBarFill_Player1_Damage = left.damage;
    mm->Screens.Player1_Name_Text = left.name;
    mm->Screens.HealthBar_Player2 = right.bar;
    mm->Screens.HealthBarFill_Player2 = right.fill;
    mm->Screens.HealthBarFill_Player2_Damage = right.damage;
    mm->Screens.Player2_Name_Text = right.name;
    // A direct child of InGameUI, outside the health bar group, so hiding the bars leaves it
    // visible. "99" is just the text before the first update.
    mm->Screens.TimerInGame_Text = Label(*mm->Screens.InGameUI, "TimerInGame_Text", "99", {0, 460});
    // Groups the two opening banners, which are hidden themselves: the group and the wanted banner
    // must both be activated.
    mm->Screens.IntroInGame = UiChild(*mm->Screens.InGameUI, "IntroInGame", false, {}, {1920, 1080});
    mm->Screens.GetReady = Banner(*mm->Screens.IntroInGame, "GetReady", "Fight_GET_READY");
    mm->Screens.Fight = Banner(*mm->Screens.IntroInGame, "Fight", "Fight_FIGHT");

    // Called after the fight interface is built, so the end screens cover the bars and the timer.
    BuildEndOfFightScreens(*mm, *canvas);

    // Loading and connection screens with their popups.
    mm->Screens.LoadingScreen = UiChild(*canvas, "LoadingScreen", false, {}, {1920, 1080});
    Picture(*mm->Screens.LoadingScreen, engine::Color::White(), "Fond_LoadingScreen");
    mm->Screens.LoadingCircle = UiChild(*canvas, "LoadingCircle", false, {0, -300}, {96, 96});
    // Separate from the loading screen and created after it, so the connection text can be read
    // above the loading picture.
    mm->Screens.ConnectionStateParent =
        UiChild(*canvas, "ConnectionStateParent", false, kConnectionStatePosition, {900, 90});
    mm->Screens.ConnectionStateText = Label(*mm->Screens.ConnectionStateParent, "ConnectionStateText", "");
    // The online lobby's popups: the master decides on the player who entered; the
    // joiner waits for that decision and may go back.
    using M = game::MultiplayerManager;
    mm->Screens.Popup_OpponentFound = UiChild(*canvas, "Popup_OpponentFound", false, {}, {900, 600});
    Picture(*mm->Screens.Popup_OpponentFound, {0.1f, 0.1f, 0.1f, 0.95f});
    Label(*mm->Screens.Popup_OpponentFound, "Popup_OpponentFound_Text", Words("Lobby_OPPONENT_FOUND"), {0, 200});
    // The master's countdown text; the joiner's popup has its own below. "10" is a starting text,
    // not the source of the countdown.
    mm->Screens.TimerText_OpponentFound = Label(*mm->Screens.Popup_OpponentFound, "TimerText_OpponentFound", "10", {0, 60});
    ButtonChild(*mm->Screens.Popup_OpponentFound, "Button_Accept", "Interface_ACCEPT", {-240, -180}, *mm,
                &M::OnClick_Button_Accept);
    ButtonChild(*mm->Screens.Popup_OpponentFound, "Button_Refuse", "Interface_REFUSE", {240, -180}, *mm,
                &M::OnClick_Button_Refuse);
    // Has no accept or refuse button, as the decision isn't the joiner's. The way back is
    // Button_Back_Lobby, which is a separate object and has to be shown and hidden on its own.
    mm->Screens.Popup_PlayerFound_Player2 = UiChild(*canvas, "Popup_PlayerFound_Player2", false, {}, {900, 600});
    Picture(*mm->Screens.Popup_PlayerFound_Player2, {0.1f, 0.1f, 0.1f, 0.95f});
    Label(*mm->Screens.Popup_PlayerFound_Player2, "Popup_PlayerFound_Player2_Text", Words("Lobby_WAITING_FOR_OPPONENT"),
          {0, 200});
    mm->Screens.TimerText_OpponentFound_Player2 = Label(*mm->Screens.Popup_PlayerFound_Player2, "TimerText_OpponentFound_Player2", "10", {0, 60});
    // Above the joiner's popup, so that it stays pressable.
    mm->Screens.Button_Back_Lobby = ButtonChild(*canvas, "Button_Back_Lobby", "Interface_BACK", {-760, 440}, *mm,
                                                &M::OnClick_Button_Back_Lobby);
    // ButtonChild creates its buttons shown, so this one has to be hidden afterwards.
    mm->Screens.Button_Back_Lobby->SetActive(false);
    mm->Screens.Popup_OpponentLeftTheMatch = UiChild(*canvas, "Popup_OpponentLeftTheMatch", false, {}, {900, 400});
    Label(*mm->Screens.Popup_OpponentLeftTheMatch, "Popup_OpponentLeftTheMatch_Text", Words("Lobby_OPPONENT_LEFT"));

    // The overlay is drawn above everything else of the match.
    mm->Screens.FadeNoir = UiChild(*canvas, "FadeNoir", false, {}, {1920, 1080});
    Picture(*mm->Screens.FadeNoir, engine::Color::Black());
}

// Until the fighter's own templates are registered: a network view to spawn with, and
// the keep-alive that the fighter's set-up gives its object.
void RegisterStandInFighter(const char* name) {
    // Leaves a template that is already registered alone, so registering the real fighters first
    // doesn't get them replaced by this bare object.
    if (engine::Templates::Has(name)) return;
    engine::Templates::Register(name, [](GameObject& root) {
        root.AddComponent<net::NetworkView>();
        root.AddComponent<game::KeepAliveAcrossScenes>();
    });
}

}  // namespace

// The builder holds its own copy of the lazy layout and asks for the stage when a manager is
// built, not here. Both fighter names get a template, so a spawn by either name finds one even if
// nothing else has registered it.
void RegisterMatchTemplates() {
    LazyStageLayout stage(game::match::kBaseScene);
    engine::Templates::Register(game::MultiplayerManager::TemplateName,
                                [stage](GameObject& root) { BuildMatchManager(root, stage.Get()); });
    RegisterStandInFighter(game::match::kPlayerTemplate);
    RegisterStandInFighter(game::match::kPlayerVariantAITemplate);
}

}  // namespace content
