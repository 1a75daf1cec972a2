// The fight-mode menu: its four mode cards, the missions (the two series cards, then a
// series' 24 missions and the play button), the challenges with their progress, the
// back button they share, and the popups the menu opens (an online attempt's errors,
// the challenges' reward).
#include <string>

#include "content/templates/MatchTemplatesParts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/CustomButtonBexel.h"
#include "game/ui/ButtonChallenge.h"
#include "game/ui/ButtonMissionSelection.h"
#include "game/ui/Button_Mission.h"

namespace content::match_ui {

namespace {

namespace ui = content::ui;
using engine::Ref;
using M = MultiplayerManager;

// ---- the mode cards -------------------------------------------------------------------------------
// Two rows of two: room for each mode's name and what it is in every language.
constexpr Vector2 kModeCardSize{820, 320};
// Each pitch is the card's size plus 40 (820 + 40, 320 + 40), so resizing the cards means changing
// the pitch too or the gaps between them close.
constexpr Vector2 kModeCardPitch{860, 360};
// With the cells centred here, the columns stand at x = -430 and 430 and the rows at y = 170 and
// -190. The top cards then end at 170 + 160 = 330, which leaves 65 units under the title band,
// whose lower edge is at 445 - 50 = 395.
constexpr Vector2 kModeGridCentre{0, -10};

// Builds the card as a manager button with an empty term, because the button's own caption would
// sit across its middle; the name and the explanation are added here instead. The handler is a
// pointer to a manager method without arguments, so a mode that needs a parameter can't be bound
// this way.
void ModeCard(GameObject& parent, const std::string& name, std::string_view term, std::string_view info, Vector2 at,
              Color color, M& mm, void (M::*handler)()) {
    GameObject* card = ManagerButton(parent, name, {}, at, kModeCardSize, mm, handler, color);
    // The band covers y from -5 to 125 in the card and holds the 86-high name. The explanation,
    // from -108 to -52, stays below it on the card's plain colour.
    ui::Decoration(*card, name + "_Band", {0, 60}, {kModeCardSize.x, 130}, kBandColor);
    ui::Caption(*card, name + "_Caption", term, {0, 60}, {kModeCardSize.x - 60, 86});
    ui::Caption(*card, name + "_Info", info, {0, -80}, {kModeCardSize.x - 60, 56});
}

// ---- missions -------------------------------------------------------------------------------------
constexpr std::int32_t kMissionsPerSeries = 24;
// The 24 missions in three rows of eight fit the screen: nothing to scroll to.
constexpr int kMissionColumns = 8;
// Buttons of 176 at a pitch of 205 leave gaps of 29. The whole grid is 7 * 205 + 176 = 1611 wide
// and 2 * 205 + 176 = 586 high, within the 1920 by 700 panel.
constexpr Vector2 kMissionPitch{205, 205};
// Raised by 40, the grid runs from y = 333 down to -253, clear of the play button, whose upper
// edge is at -340.
constexpr Vector2 kMissionGridCentre{0, 40};
constexpr Vector2 kMissionButtonSize{176, 176};
constexpr float kSelectionThickness = 10;
constexpr Color kSelectionColor{1, 0.85f, 0.1f, 1};
// The panel rests where the centring on the selected mission puts it (600 minus the
// button's x, which is 0 in its cell), in a viewport centred that far to the left.
constexpr float kMissionsPanelRestX = 600;
constexpr Vector2 kSeriesCardSize{760, 600};
// Half the distance between the two cards. Each is 760 wide with a frame 12 wider on either side,
// so a frame's inner edge is at 410 - 380 - 12 = 18 and the two frames stand 36 apart.
constexpr float kSeriesCardX = 410;
constexpr Color kSeriesFrameColor{0.12f, 0.08f, 0.05f, 0.95f};
constexpr Color kLockedSeriesColor{0.5f, 0.5f, 0.5f, 1};

// A padlock of rectangles (body and shackle), `size` its whole width and height.
GameObject* Padlock(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    // One opaque colour for the four parts matters: they overlap, and with a translucent colour
    // the overlaps would show as darker or lighter patches.
    const Color body{0.85f, 0.85f, 0.9f, 1};
    GameObject* lock = ui::Element(parent, name, position, size);
    // The bars' thickness comes from the width alone, so the shackle's sides and top are equally
    // thick whatever the height. For the 40 by 48 lock of a mission, bar is 6.4.
    const float w = size.x, h = size.y, bar = w * 0.16f;
    // The body fills the lowest 60% of the height, from -0.5h to 0.1h. The shackle's sides start
    // at 0.05h, so they run slightly into it and no gap appears between them.
    ui::Decoration(*lock, name + "_Body", {0, -h * 0.2f}, {w, h * 0.6f}, body);
    ui::Decoration(*lock, name + "_ShackleLeft", {-w * 0.3f, h * 0.25f}, {bar, h * 0.4f}, body);
    ui::Decoration(*lock, name + "_ShackleRight", {w * 0.3f, h * 0.25f}, {bar, h * 0.4f}, body);
    // 0.76 is twice (0.3 + 0.08): the sides' centres plus half a bar, so the top ends flush with
    // their outer edges. At a width of 40 the sides reach 12 + 3.2 = 15.2 and the top is 30.4
    // wide. Change the sides' offset or the bar's ratio and this factor must follow.
    ui::Decoration(*lock, name + "_ShackleTop", {0, h * 0.5f - bar * 0.5f}, {w * 0.76f, bar}, body);
    return lock;
}

// A hollow frame just inside the button's edge: the selected mission.
GameObject* SelectionFrame(GameObject& button, const std::string& name) {
    // Each strip is moved in by half its thickness so that its outer edge meets the button's: (176
    // - 10) / 2 = 83, and 83 + 5 = 88, half of 176. The strips cross at the corners, which can't
    // be seen because the colour is opaque.
    const float w = kMissionButtonSize.x, h = kMissionButtonSize.y, t = kSelectionThickness;
    GameObject* frame = ui::Element(button, name, {}, kMissionButtonSize, false);
    ui::Decoration(*frame, name + "_Top", {0, (h - t) * 0.5f}, {w, t}, kSelectionColor);
    ui::Decoration(*frame, name + "_Bottom", {0, -(h - t) * 0.5f}, {w, t}, kSelectionColor);
    ui::Decoration(*frame, name + "_Left", {-(w - t) * 0.5f, 0}, {t, h}, kSelectionColor);
    ui::Decoration(*frame, name + "_Right", {(w - t) * 0.5f, 0}, {t, h}, kSelectionColor);
    return frame;
}

// Open missions are blue, won ones green (the pictures' colours), locked ones greyed
// with their lock; the selected one is framed.
GameObject* BuildMissionList(M& mm, GameObject& panel, const char* listName, const char* series,
                             std::vector<Ref<game::Button_Mission>>& buttons) {
    // Both series' lists are built by this function on the same panel and at the same place, so
    // they overlap and are meant to be shown one at a time. Buttons are appended to the caller's
    // vector in mission order: mission n is at index n - 1 provided the vector came in empty.
    GameObject* list = ui::Element(panel, listName, {}, ui::kFullScreen, false);
    // The callbacks keep a Ref and test it at each click instead of holding mm itself, so that a
    // click does nothing once the Ref yields no manager.
    Ref<M> manager(&mm);
    const std::vector<Vector2> cells = ui::Grid(kMissionsPerSeries, kMissionColumns, kMissionPitch, kMissionGridCentre);
    for (std::int32_t n = 1; n <= kMissionsPerSeries; ++n) {
        const std::string name = std::string("Button_Mission_") + series + "_" + std::to_string(n);
        // The cell carries the grid position and the button sits at 0 inside it. The centring on a
        // selected mission reads the button's x, so it gives 600 for each mission and the panel
        // stays put. Placed straight in the list, a first-column button would have x = -3.5 * 205
        // = -717.5 and would push the panel to 1317.5.
        GameObject* cell = ui::Element(*list, "Cell_" + name, cells[static_cast<size_t>(n - 1)], kMissionButtonSize);
        GameObject* go = ui::Element(*cell, name, {}, kMissionButtonSize);
        ui::Picture(*go, engine::Color::White(), ui::Clicks::Block, "Mission");
        auto* button = go->AddComponent<engine::Button>();
        auto* mission = go->AddComponent<game::Button_Mission>();
        mission->Button = button;
        mission->MissionNumber = n;
        mission->SpriteCompleted = "Mission_Completed";
        // A label takes its text as it is, where a caption takes a term to translate; a number
        // needs no translation. It is raised by 18 to leave the bottom of the button to the lock.
        ui::Label(*go, name + "_Number", std::to_string(n), {0, 18}, {150, 96});
        mission->LockGo = Padlock(*go, name + "_Lock", {0, -50}, {40, 48});
        mission->SelectionGo = SelectionFrame(*go, name + "_Selection");
        // Only the number is passed on, and both lists use the same numbers 1 to 24, so the
        // manager has to know from its own state which series is meant.
        mission->onSelected = [manager](std::int32_t number) {
            if (M* m = manager.Get()) m->OnClick_Button_Mission(number);
        };
        Ref<game::Button_Mission> ref(mission);
        // The click goes to the mission component first, not straight to the manager; onSelected
        // is the component's link to the manager.
        button->AddListener([ref] {
            if (game::Button_Mission* b = ref.Get()) b->OnClick_Button_Mission();
        });
        buttons.emplace_back(mission);
    }
    return list;
}

// A series card: its picture framed against the page's background, its name on a band,
// and a lock (with what opens it) that the refresh shows while the series is locked.
GameObject* SeriesCard(GameObject& parent, const std::string& name, std::string_view term, float x, M& mm, int series,
                       GameObject** lock) {
    // The frame is a sibling made before the card, so it is drawn behind it and shows as a border
    // of 12 on each side. Made as a child of the card, it would cover the picture.
    ui::Decoration(parent, name + "_Frame", {x, -20}, {kSeriesCardSize.x + 24, kSeriesCardSize.y + 24},
                   kSeriesFrameColor);
    Ref<M> manager(&mm);
    // The series index is copied into the callback, so both cards share this code: 0 for the
    // desert, 1 for the forest.
    GameObject* card = ui::ActionButton(parent, name, {}, {x, -20}, kSeriesCardSize, [manager, series] {
        if (M* m = manager.Get()) m->OnClick_Button_ChooseSeries(series);
    });
    // Any series other than 0 gets the forest picture, so a third series needs its own case here.
    // The white colour on the next line replaces the button's own, which would tint the picture.
    card->GetComponent<engine::Image>()->SetSprite(series == 0 ? "Fond_Desert" : "Fond_Forest");
    card->GetComponent<engine::Image>()->SetColor(engine::Color::White());
    // Centred at -235 and 130 high, the band ends at -300, exactly the card's lower edge. The open
    // group above it spans -170 to -100, so the two touch without overlapping.
    ui::Decoration(*card, name + "_Band", {0, -235}, {kSeriesCardSize.x, 130}, kBandColor);
    ui::Caption(*card, name + "_Caption", term, {0, -235}, {kSeriesCardSize.x - 40, 90});
    // What belongs to the open look is grouped under one object, and what belongs to the locked
    // look under another, so that each can be switched as a whole. The lock's name replaces the
    // prefix "Button_" by "Lock_": Button_Series_Forest gives Lock_Series_Forest. The card's name
    // must therefore start with that prefix.
    GameObject* open = ui::Element(*card, name + "_Open", {0, -135}, {kSeriesCardSize.x, 70});
    ui::Caption(*open, name + "_Count", "GameMode_24_MISSIONS", {}, {kSeriesCardSize.x - 60, 56});
    *lock = ui::Element(*card, "Lock_" + name.substr(std::string("Button_").size()), {0, 60}, {kSeriesCardSize.x, 360});
    // Positions here are relative to the lock group, which is itself 60 above the card's centre:
    // the padlock at 90 ends up at 150 on the card.
    Padlock(**lock, name + "_LockIcon", {0, 90}, {100, 120});
    ui::Caption(**lock, name + "_Locked", "GameMode_LOCKED", {0, -30}, {kSeriesCardSize.x - 60, 70});
    ui::Caption(**lock, name + "_HowToUnlock", "GameMode_SERIES_LOCKED", {0, -110}, {kSeriesCardSize.x - 40, 44});
    return card;
}

// Builds the series choice and the mission list as two siblings under Missions_MainMenu, so either
// can be shown without the other. The objects that the manager's parts switch later are stored in
// their Screens structures as they are made; the rest is reachable only through the hierarchy.
void BuildMissionsScreens(M& mm, GameObject& screen) {
    game::FightModeMenuScreens& menu = mm.Menu.Screens;
    game::MissionScreens& missions = mm.Missions.Screens;
    menu.Missions_MainMenu = ui::Element(screen, "Missions_MainMenu", {}, ui::kFullScreen, false);
    menu.Missions_Menu_ChooseSeries =
        ui::Element(*menu.Missions_MainMenu, "Missions_Menu_ChooseSeries", {}, ui::kFullScreen);
    GameObject& choose = *menu.Missions_Menu_ChooseSeries;
    Title(choose, "Missions_Title", "GameMode_MISSIONS");

    // The desert series is always open: its card shows its open look from the start.
    GameObject* desertLock = nullptr;
    GameObject* desert =
        SeriesCard(choose, "Button_Series_Desert", "GameMode_DESERT_SERIES", -kSeriesCardX, mm, 0, &desertLock);
    auto* selection = desert->AddComponent<game::ButtonMissionSelection>();
    selection->LockedUI = desertLock;
    // The open group is found by name, so this text has to match the card's name followed by the
    // "_Open" that SeriesCard adds. Renaming one means renaming both.
    selection->UnlockedUI = desert->transform().Find("Button_Series_Desert_Open")->gameObject();
    selection->Button = desert->GetComponent<engine::Button>();
    // Called last, once both looks and the button are set, since the component has nothing to act
    // on before.
    selection->EnableButton(true);
    // The forest's look follows the refresh of the desert missions.
    GameObject* forestLock = nullptr;
    // Unlike the desert card, this one gets no selection component: its button, lock and image go
    // to the mission screens, where the refresh can reach them.
    missions.Button_Series_Forest =
        SeriesCard(choose, "Button_Series_Forest", "GameMode_FOREST_SERIES", kSeriesCardX, mm, 1, &forestLock);
    missions.Lock_Series_Forest = forestLock;
    missions.Image_Button_Series_Forest =
        engine::Ref<engine::Image>(missions.Button_Series_Forest->GetComponent<engine::Image>());
    // Starts greyed, so that the card already looks locked before a first refresh; it overrides
    // the white that SeriesCard has just set.
    missions.Image_Button_Series_Forest->SetColor(kLockedSeriesColor);

    menu.Series_ScrollMenu = ui::Element(*menu.Missions_MainMenu, "Series_ScrollMenu", {}, ui::kFullScreen, false);
    GameObject* title = ui::Decoration(*menu.Series_ScrollMenu, "SeriesName", kTitlePosition, kTitleSize, kBandColor);
    // Written by the series choice; the caption keeps the term it is given.
    menu.SeriesNameText = ui::Caption(*title, "SeriesNameText", "", {}, {kTitleSize.x - 40, kTitleSize.y * 0.8f});
    // The viewport's -600 and the panel's +600 cancel out, so the missions are centred on the
    // screen while the panel's own x is the 600 that the centring gives. Change one offset without
    // the other and the grid shifts sideways.
    GameObject* viewport =
        ui::Element(*menu.Series_ScrollMenu, "MissionsViewport", {-kMissionsPanelRestX, 0}, {1920, 700});
    missions.PanelScrollMissions = ui::Element(*viewport, "PanelScrollMissions", {kMissionsPanelRestX, 0}, {1920, 700});
    menu.Series_Scroll_Desert = BuildMissionList(mm, *missions.PanelScrollMissions, "Series_Scroll_Desert", "Desert",
                                                 missions.Buttons_Missions_List_Desert);
    menu.Series_Scroll_Forest = BuildMissionList(mm, *missions.PanelScrollMissions, "Series_Scroll_Forest", "Forest",
                                                 missions.Buttons_Missions_List_Forest);
    GameObject* play = ManagerButton(*menu.Series_ScrollMenu, "Play_Button_Mission", "Menu_PLAY", {0, -400}, {460, 120},
                                     mm, &M::OnClick_Button_Play_Mission);
    auto* bexel = play->AddComponent<game::CustomButtonBexel>();
    // The caption is looked up under the button's name plus "_Caption", the name this code expects
    // ManagerButton to give it. The component needs both the text and the button, and it is the
    // component, not the game object, that the mission screens keep.
    bexel->ButtonText = engine::Ref<engine::Text>(
        play->transform().Find("Play_Button_Mission_Caption")->gameObject().GetComponent<engine::Text>());
    bexel->Button = engine::Ref<engine::Button>(play->GetComponent<engine::Button>());
    missions.Play_Button_Mission = bexel;
}

// ---- challenges -----------------------------------------------------------------------------------
// An entry: its challenge's name across the top, then one row per goal (what it asks,
// its bar, its count), the play button on the right.
constexpr Vector2 kChallengeEntrySize{1600, 200};
// Entries 200 high leave gaps of 10. Four of them centred on y = -50 stand at 265, 55, -155 and
// -365, so the first ends at 365, 30 under the title band.
constexpr float kChallengePitch = 210;
constexpr Color kChallengeEntryColor{0.08f, 0.08f, 0.1f, 0.85f};
constexpr Color kProgressBackColor{0.2f, 0.2f, 0.22f, 1};
constexpr Color kProgressColor{0.25f, 0.8f, 0.3f, 1};
constexpr Vector2 kProgressBarSize{320, 26};

// Lays out one goal's row from left to right: the text from -710 to -170, the bar from -110 to
// 210, the count from 230 to 370. The play button starts at 510. The count and the fill are
// returned through references to the entry's own fields, so the same function serves both goals.
void ChallengeGoal(GameObject& entry, const std::string& suffix, const char* goal, std::string_view term, float y,
                   engine::Ref<engine::Text>& count, engine::Ref<engine::Image>& fill) {
    ui::Caption(entry, "ButtonChallenge_" + suffix + "_" + goal, term, {-440, y}, {540, 46});
    GameObject* back =
        ui::Decoration(entry, "Bar_" + std::string(goal) + "_" + suffix, {50, y}, kProgressBarSize, kProgressBackColor);
    // The fill is a child of the bar's background with the same size, so it is drawn over it and
    // would hide it entirely when full.
    GameObject* bar = ui::Element(*back, "Fill_" + std::string(goal) + "_" + suffix, {}, kProgressBarSize);
    fill = ui::Picture(*bar, kProgressColor);
    // The text is only a starting value; the entry keeps the label so that it can be rewritten
    // with the real count.
    count = ui::Label(entry, "Progress_" + std::string(goal) + "_" + suffix, "0/10", {300, y}, {140, 46});
}

// The challenge's name from ToString ends up in the names of all the entry's objects, which keeps
// them distinct between the four entries.
void BuildChallengeEntry(M& mm, GameObject& panel, game::Challenges challenge, std::string_view term, float y) {
    const std::string suffix = game::ToString(challenge);
    GameObject* go =
        ui::Decoration(panel, "ButtonChallenge_" + suffix, {0, y}, kChallengeEntrySize, kChallengeEntryColor);
    auto* entry = go->AddComponent<game::ButtonChallenge>();
    entry->Challenge = challenge;
    // The title spans y from 29 to 87 and the two goals -31 to 15 and -85 to -39, so the three
    // lines fit the entry's half height of 100 without touching.
    ui::Caption(*go, "ButtonChallenge_" + suffix + "_Title", term, {-140, 58}, {1000, 58});
    ChallengeGoal(*go, suffix, "Play10", "Challenges_PLAY_10_BATTLES", -8, entry->ProgressChallenge_Play10_CountText,
                  entry->ProgressChallenge_Play10_FillAmount);
    ChallengeGoal(*go, suffix, "Win10", "Challenges_WIN_10_BATTLES", -62, entry->ProgressChallenge_Win10_CountText,
                  entry->ProgressChallenge_Win10_FillAmount);
    Ref<M> manager(&mm);
    // The entry hands over its challenge when it calls this, so the callback needs to capture only
    // the manager. The play button below calls the entry, never the manager directly.
    entry->onPlay = [manager](game::Challenges c) {
        if (M* m = manager.Get()) m->PLAY_Challenge(c);
    };
    Ref<game::ButtonChallenge> ref(entry);
    GameObject* play = ui::ActionButton(
        *go, "Button_Play_" + suffix, {}, {640, 0}, {260, 140},
        [ref] {
            if (game::ButtonChallenge* e = ref.Get()) e->OnClick_Button_Play();
        },
        kActionColor);
    ui::Caption(*play, "Button_Play_" + suffix + "_Caption", "Menu_PLAY", {}, {230, 70});
}

void BuildChallengesScreen(M& mm, GameObject& screen) {
    game::ChallengeScreens& challenges = mm.ChallengeBoard.Screens;
    game::FightModeMenuScreens& menu = mm.Menu.Screens;
    menu.ChallengesMenu_ModeSelection = ui::Element(screen, "ChallengesMenu_ModeSelection", {}, ui::kFullScreen, false);
    Title(*menu.ChallengesMenu_ModeSelection, "Challenges_Title", "GameMode_CHALLENGES");
    challenges.PanelScrollChallenges =
        ui::Element(*menu.ChallengesMenu_ModeSelection, "PanelScrollChallenges", {}, {kChallengeEntrySize.x, 800});
    // The terms are paired with the challenges here, and the order of the table is the order of
    // the entries on the screen.
    const struct {
        game::Challenges challenge;
        const char* term;
    } entries[] = {
        {game::Challenges::Challenge_DesertMidday, "Challenges_DESERT_MIDDAY"},
        {game::Challenges::Challenge_DesertSunset, "Challenges_DESERT_SUNSET"},
        {game::Challenges::Challenge_ForestMidday, "Challenges_FOREST_MIDDAY"},
        {game::Challenges::Challenge_ForestSunset, "Challenges_FOREST_SUNSET"},
    };
    // The 4 must equal the number of entries in the table: the loop runs over the rows and uses
    // the same index for both, so adding a challenge means changing both.
    const std::vector<Vector2> rows = ui::Column(4, kChallengePitch, {0, -50});
    for (size_t i = 0; i < rows.size(); ++i)
        BuildChallengeEntry(mm, *challenges.PanelScrollChallenges, entries[i].challenge, entries[i].term, rows[i].y);
}

}  // namespace

void BuildFightModeMenu(M& mm, GameObject& canvas) {
    game::FightModeMenuScreens& s = mm.Menu.Screens;
    // These fields hold the names of the backgrounds' sprites and must be set before the
    // background picture below, which takes its first sprite from Fond_Desert.
    s.Fond_LoadingScreen = "Fond_LoadingScreen";
    s.Fond_Sky = "Fond_Sky";
    s.Fond_Desert = "Fond_Desert";
    s.Fond_Forest = "Fond_Forest";
    s.CanvasFightModeSelection = ui::Element(canvas, "CanvasFightModeSelection", {}, ui::kFullScreen, false);
    GameObject& screen = *s.CanvasFightModeSelection;
    // First, so that it lies under every screen of the menu; clicks go through it.
    GameObject* background = ui::Element(screen, "Image_Fond_ModeSelection", {}, ui::kFullScreen);
    s.Image_Fond_ModeSelection =
        ui::Picture(*background, engine::Color::White(), ui::Clicks::PassThrough, s.Fond_Desert);

    s.MainMenu_ModeSelection = ui::Element(screen, "MainMenu_ModeSelection", {}, ui::kFullScreen);
    GameObject& modes = *s.MainMenu_ModeSelection;
    Title(modes, "ModeSelection_Title", "GameMode_CHOOSE_MODE");
    // The cards take the cells by index, so swapping two indexes moves the modes without touching
    // anything else.
    const std::vector<Vector2> cards = ui::Grid(4, 2, kModeCardPitch, kModeGridCentre);
    ModeCard(modes, "Button_QuickFight", "GameMode_QUICK_FIGHT", "GameMode_QUICK_FIGHT_INFO", cards[0],
             {0.78f, 0.3f, 0.1f, 1}, mm, &M::OnClick_Button_QuickFight);
    ModeCard(modes, "Button_Mode_VS_AI_Missions", "GameMode_MISSIONS", "GameMode_MISSIONS_INFO", cards[1],
             {0.15f, 0.42f, 0.75f, 1}, mm, &M::OnClick_Button_Mode_VS_AI_Missions);
    ModeCard(modes, "Button_Challenges", "GameMode_CHALLENGES", "GameMode_CHALLENGES_INFO", cards[2],
             {0.5f, 0.25f, 0.68f, 1}, mm, &M::OnClick_Button_Challenges);
    ModeCard(modes, "Button_Mode_Online_1v1", "GameMode_ONLINE", "GameMode_ONLINE_INFO", cards[3],
             {0.14f, 0.55f, 0.3f, 1}, mm, &M::OnClick_Button_Mode_Online_1v1);

    BuildMissionsScreens(mm, screen);
    BuildChallengesScreen(mm, screen);
    // Made last and directly on the menu's root, so it is drawn above the modes, missions and
    // challenges and doesn't disappear with any one of them. A single handler serves them all, so
    // the manager must work out from its state where back leads.
    s.Button_Back_ModeSelection = ManagerButton(screen, "Button_Back_ModeSelection", "Interface_BACK", kBackPosition,
                                                kBackSize, mm, &M::OnClick_Button_Back_ModeSelection, kQuietColor);
}

// Each popup is built the same way: its page is stored for the manager to show and hide, and its
// buttons go on the panel, so they appear and vanish with the page. The panel itself isn't kept.
void BuildMenuPopups(M& mm, GameObject& canvas) {
    game::ChallengeScreens& challenges = mm.ChallengeBoard.Screens;
    game::FightModeMenuScreens& menu = mm.Menu.Screens;
    Popup noInternet = MakePopup(canvas, "Popup_ErrorLobby", {"Popup_NO_INTERNET", "Popup_CHECK_CONNECTION"});
    menu.Popup_ErrorLobby = noInternet.page;
    // At y = -160 and 120 high, the button ends at -220, 40 above the lower edge of the default
    // 520-high panel. A lower panel would need another position.
    ManagerButton(*noInternet.panel, "Button_OK_ErrorConnection", "Interface_OK", {0, kPopupButtonY}, kPopupButtonSize,
                  mm, &M::OnClick_Button_OK_ErrorConnection);

    Popup unavailable =
        MakePopup(canvas, "Popup_OnlineMode_NotAvailable", {"Popup_ONLINE_NOT_AVAILABLE", "Popup_TRY_AGAIN_LATER"});
    menu.Popup_OnlineMode_NotAvailable = unavailable.page;
    ManagerButton(*unavailable.panel, "Button_OK_Error_OnlineMode_Unavailable", "Interface_OK", {0, kPopupButtonY},
                  kPopupButtonSize, mm, &M::OnClick_Button_OK_Error_OnlineMode_Unavailable);

    Popup outdated = MakePopup(canvas, "Popup_OnlineMode_Error_NotLatestVersion",
                               {"Popup_UPDATE_REQUIRED", "Popup_UPDATE_TO_PLAY_ONLINE"});
    menu.Popup_OnlineMode_Error_NotLatestVersion = outdated.page;
    // Two buttons of 420 centred at -240 and 240 leave 60 between them. The quiet colour marks the
    // way back, while the update keeps the default action colour.
    ManagerButton(*outdated.panel, "Button_Back_Error_NotLatestVersion", "Interface_BACK", {-240, kPopupButtonY},
                  kPopupButtonSize, mm, &M::OnClick_Button_Back_Error_NotLatestVersion, kQuietColor);
    ManagerButton(*outdated.panel, "Button_Update_Error_NotLatestVersion", "Interface_UPDATE", {240, kPopupButtonY},
                  kPopupButtonSize, mm, &M::OnClick_Button_Update_Error_NotLatestVersion);

    Popup reward =
        MakePopup(canvas, "Popup_ChallengeCompletedReward", {"Challenges_COMPLETED_REWARD", "Challenges_REWARD_GOLD"});
    // This page belongs to the challenges' screens, not to the menu's like the three before it.
    challenges.Popup_ChallengeCompletedReward = reward.page;
    ManagerButton(*reward.panel, "Button_Ok_ChallengeCompletedReward", "Interface_OK", {0, kPopupButtonY},
                  kPopupButtonSize, mm, &M::OnClick_Button_Ok_ChallengeCompletedReward);
}

}  // namespace content::match_ui
