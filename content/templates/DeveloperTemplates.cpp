/*
 * Builds the developer overlay in code: a panel of test and reset buttons, an on-screen log, and
 * small scenes to switch between. InstantiateDeveloperTools hands the scene builders to the scene
 * manager, creates the overlay at once, and adds the scripted walk only on request. Each button
 * calls a member function of a component on its root object, and the overlay's components are
 * given pointers to the widgets they work with. The panel and the console both start hidden.
 */
#include "content/templates/DeveloperTemplates.h"

#include <string>

#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/debug/DebugConsole.h"
#include "game/debug/DebugManager.h"
#include "game/debug/MemoryProfilerTest.h"
#include "game/debug/Test2.h"
#include "game/debug/TestRoboFirebase.h"

namespace content {

using engine::GameObject;
using engine::Vector2;

namespace {

// A centre of -410 and a width of 1100 span x from -960 to 140. The button panel begins at 560 -
// 150 = 410, so the two can be open together without overlapping.
constexpr Vector2 kConsolePosition{-410, 0};
constexpr Vector2 kConsoleSize{1100, 900};
constexpr float kConsoleRowHeight = 28;
constexpr float kConsolePadding = 10;
// 31 rows of 28 take 868, and 888 with the padding above and below, which fits the height of 900.
// A 32nd row would need 916, so change the count, row height and console height together.
constexpr int kConsoleRows = 31;

constexpr Vector2 kButtonSize{260, 80};
constexpr engine::Color kButtonColor{0.3f, 0.1f, 0.1f, 0.9f};

// A button with a plain label (the developer's words are not translated).
template <class T>
engine::Text* Button(GameObject& parent, const std::string& name, Vector2 position, T& target, void (T::*handler)(),
                     const char* caption = "") {
    GameObject* go = ui::HandlerButton(parent, name, "", position, kButtonSize, target, handler, kButtonColor);
    // The label is returned, not the button, so that the caller can keep it and change its text
    // later; BuildDebugManager stores the first five this way.
    return ui::Label(*go, name + "_Text", caption, {}, kButtonSize);
}

void BuildDebugManager() {
    using D = game::DebugManager;
    GameObject* root = GameObject::Create("DebugManager");
    auto* debug = root->AddComponent<D>();
    GameObject* canvas = ui::RootCanvas(*root, "Canvas_Debug", 900);
    // This button hangs on the canvas and not on the panel, so it stays visible while the panel is
    // hidden.
    Button(*canvas, "Button_Debug", {820, -500}, *debug, &D::OnClick_Button_Debug, "DEBUG");
    GameObject* panel = ui::Element(*canvas, "DebugUI", {560, 0}, {300, 900});
    debug->DebugUI = panel;
    debug->Button1_Text = Button(*panel, "Button_Test", {0, 400}, *debug, &D::OnClick_Button_Test);
    debug->Button2_Text = Button(*panel, "Button_Test2", {0, 310}, *debug, &D::OnClick_Button_Test2);
    debug->Button3_Text = Button(*panel, "Button_Test3", {0, 220}, *debug, &D::OnClick_Button_Test3);
    debug->Button4_Text = Button(*panel, "Button_Test4", {0, 130}, *debug, &D::OnClick_Button_Test4);
    debug->Button5_Text = Button(*panel, "Button_Test5", {0, 40}, *debug, &D::OnClick_Button_Test5);
    Button(*panel, "Button_Test6", {0, -50}, *debug, &D::OnClick_Button_Test6);
    Button(*panel, "Button_Test7", {0, -140}, *debug, &D::OnClick_Button_Test7);
    Button(*panel, "ResetGame", {0, -230}, *debug, &D::OnClick_ResetGame, "RESET GAME");
    Button(*panel, "ToggleInGameConsole", {0, -320}, *debug, &D::OnClick_ToggleInGameConsole, "CONSOLE");
    Button(*panel, "Button_DeleteES3File", {0, -410}, *debug, &D::OnClick_Button_DeleteES3File, "DELETE SAVE");
    Button(*panel, "Button_DeletePlayerPrefs", {0, -500}, *debug, &D::OnClick_Button_DeletePlayerPrefs, "DELETE PREFS");
    panel->SetActive(false);
    // The console: the log's last lines, a row each, over the left of the screen. It
    // takes no touches, so that the game under it stays usable.
    GameObject* console = ui::Decoration(*canvas, "InGameConsole", kConsolePosition, kConsoleSize, {0, 0, 0, 0.7f});
    // The component sits on the root and not on the panel it writes to, so hiding the panel does
    // not deactivate the component with it.
    auto* log = root->AddComponent<game::DebugConsole>();
    log->Panel = console;
    // Centre of the top row, measured from the panel's centre: 450 - 14 - 10 = 426. Row 30 then
    // lies at 426 - 840 = -414, with its lower edge at -428, inside the panel's edge at -450.
    const float top = kConsoleSize.y / 2 - kConsoleRowHeight / 2 - kConsolePadding;
    for (int row = 0; row < kConsoleRows; ++row) {
        auto* text = ui::Element(*console, "InGameConsole_Row" + std::to_string(row),
                                 {0, top - static_cast<float>(row) * kConsoleRowHeight},
                                 {kConsoleSize.x - 2 * kConsolePadding, kConsoleRowHeight})
                         ->AddComponent<engine::Text>();
        text->SetFontSize(14);
        // Rows are appended from the top down, so index 0 is the highest line on the screen.
        log->Rows.emplace_back(text);
    }
    console->SetActive(false);
    debug->InGameConsole = console;
}

// The test scenes: a button each to the other ones.
void RegisterTestScenes() {
    for (const char* name : {"MemoryProfilerTest_Scene1", "MemoryProfilerTest_Scene2"}) {
        // A name that is already registered keeps its builder, so calling
        // InstantiateDeveloperTools again does not register the scenes twice.
        if (engine::SceneManager::HasScene(name)) continue;
        engine::SceneManager::RegisterScene(name, [] {
            GameObject* root = GameObject::Create("MemoryProfilerTest");
            auto* test = root->AddComponent<game::MemoryProfilerTest>();
            GameObject* canvas = ui::RootCanvas(*root, "Canvas_MemoryProfilerTest");
            Button(*canvas, "GOToScene1", {-200, 0}, *test, &game::MemoryProfilerTest::GOToScene1, "SCENE 1");
            Button(*canvas, "GOToScene2", {200, 0}, *test, &game::MemoryProfilerTest::GOToScene2, "SCENE 2");
        });
    }
    if (!engine::SceneManager::HasScene("Test")) {
        engine::SceneManager::RegisterScene("Test", [] {
            GameObject* root = GameObject::Create("Test2");
            auto* test = root->AddComponent<game::Test2>();
            GameObject* canvas = ui::RootCanvas(*root, "Canvas_Test");
            Button(*canvas, "ChangeScene", {}, *test, &game::Test2::ChangeScene, "TEST");
        });
    }
}

}  // namespace

void InstantiateDeveloperTools(bool withRoboWalk) {
    RegisterTestScenes();
    BuildDebugManager();
    if (withRoboWalk) GameObject::Create("TestRoboFirebase")->AddComponent<game::TestRoboFirebase>();
}

}  // namespace content
