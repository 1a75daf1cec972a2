/*
 * Registers the StartScreen scene, whose objects are built in code when the scene is loaded. The
 * start-up managers come first, then a camera and a StartManager whose canvas holds the
 * background, the title, the loading and language screens and the privacy notice. The objects the
 * StartManager needs are handed to it through its fields as they are made. The canvas children are
 * created back to front, so the order of the calls decides what covers what.
 */
#include "content/scenes/StartScreenScene.h"

#include <string>
#include <vector>

#include "content/scenes/MenuScene.h"
#include "content/templates/ShellLook.h"
#include "content/templates/ShellMenusTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/shell/StartManager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector2;

// Seven languages in two rows (four, then three), each row centred.
constexpr int kLanguagesInFirstRow = 4;
// Pitches run from centre to centre: 440 across leaves 40 between buttons 400 wide, and rows 200
// apart leave 50 between buttons 150 high. Change the size and the pitches together.
constexpr Vector2 kLanguageButtonSize{400, 150};
constexpr float kLanguagePitchX = 440;
constexpr float kLanguageRowsY[] = {110, -90};

// The game's name over the start screen's background (and its loading screen).
void GameTitle(GameObject& parent, const std::string& name) {
    engine::Text* title = ui::Caption(parent, name, "StartScreen_TITLE", {0, 200}, {1400, 230});
    title->SetColor(shell::kTitleColor);
}

// Each language's own name, in that language.
std::string LanguageTerm(const std::string& language) {
    std::string upper = language;
    // Only a to z change, whatever the locale: "English" gives "Language_ENGLISH".
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return "Language_" + upper;
}

GameObject* LanguageScreen(GameObject& canvas, game::StartManager& start) {
    GameObject* screen = ui::Backdrop(canvas, "LanguageSelectionScreen", {0.1f, 0.1f, 0.12f, 1});
    shell::Title(*screen, "LanguageSelectionScreen_Title", "Language_CHOOSE_YOUR_LANGUAGE", {0, 330}, 1500);
    const int count = game::LanguagesCount;
    std::vector<Vector2> cells = ui::Row(kLanguagesInFirstRow, kLanguagePitchX, {0, kLanguageRowsY[0]});
    // The second row takes what the first leaves, 7 - 4 = 3 cells, so the language count must not
    // drop below 4. The cells end up in the order of the Languages values.
    for (Vector2 c : ui::Row(count - kLanguagesInFirstRow, kLanguagePitchX, {0, kLanguageRowsY[1]})) cells.push_back(c);
    // The buttons' handlers keep this Ref and test it at each click, so a click that finds no
    // start manager does nothing.
    engine::Ref<game::StartManager> ref(&start);
    for (int n = 0; n < count; ++n) {
        const std::string language = game::ToString(static_cast<game::Languages>(n));
        // The handler copies n, so each button reports its own language's number after the loop
        // has ended.
        GameObject* button = ui::ActionButton(*screen, "Button_Language_" + language, LanguageTerm(language), cells[n],
                                              kLanguageButtonSize, [ref, n] {
                                                  if (game::StartManager* s = ref.Get()) s->OnClick_Button_Language(n);
                                              });
        shell::FitCaption(*button, 54);
    }
    screen->SetActive(false);  // the start manager shows it when it is needed
    return screen;
}

GameObject* LoadingScreen(GameObject& canvas, game::StartManager& start) {
    GameObject* loading = ui::Element(canvas, "LoadingScreen", {}, ui::kFullScreen);
    // Blocks clicks, so the screens behind take none while loading shows.
    ui::Picture(*loading, engine::Color::White(), ui::Clicks::Block, "Fond_LoadingScreen");
    GameTitle(*loading, "LoadingScreen_Title");
    shell::Line(*loading, "LoadingScreen_Text", "Interface_LOADING", {0, -250}, 900, 64);
    // 12 larger than the bar both ways, which leaves a rim of 6 all round it.
    ui::Decoration(*loading, "Progressbar_Track", {0, -340}, {1212, 52}, {0, 0, 0, 0.55f});
    GameObject* bar = ui::Element(*loading, "Progressbar", {0, -340}, {1200, 40});
    start.Progressbar = ui::Picture(*bar, shell::kPrimary);
    start.Progressbar->SetFillAmount(0);
    loading->SetActive(false);
    return loading;
}

void BuildStartScreen() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<engine::Camera>();
    GameObject* root = GameObject::Create("StartManager");
    auto* start = root->AddComponent<game::StartManager>();
    start->CameraObject = camera;
    GameObject* canvas = ui::RootCanvas(*root, "Canvas_StartScreen");
    // Back to front: the background and title, the loading screen, the language screen,
    // the privacy button, and the privacy notice over everything.
    GameObject* background = ui::Element(*canvas, "BackgroundImage", {}, ui::kFullScreen);
    start->BackgroundImage =
        ui::Picture(*background, engine::Color::White(), ui::Clicks::PassThrough, "Fond_StartScreen");
    GameTitle(*canvas, "StartScreen_Title");
    start->LoadingScreen = LoadingScreen(*canvas, *start);
    start->LanguageSelectionScreen = LanguageScreen(*canvas, *start);
    BuildStartScreenPrivacyNotice(*canvas);
}

}  // namespace

void RegisterStartScreenScene() {
    if (engine::SceneManager::HasScene("StartScreen")) return;
    engine::SceneManager::RegisterScene("StartScreen", [] {
        InstantiateStartUpManagers();
        BuildStartScreen();
    });
}

}  // namespace content
