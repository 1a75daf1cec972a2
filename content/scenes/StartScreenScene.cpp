/*
 * Registers a scene whose builder first creates the start-up managers, then the camera, the start
 * manager and the screens under it. BuildStartScreen hands the objects it makes to StartManager,
 * which drives them from then on. The loading and language screens are built complete but
 * inactive, and a click on a language button goes back to the manager as that language's number.
 */
#include "content/scenes/StartScreenScene.h"

#include <string>

#include "content/scenes/MenuScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/localisation/Localization.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/StartManager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector2;

constexpr Vector2 kScreen{1920, 1080};
constexpr Vector2 kLanguageButtonSize{420, 110};
// Measured from centre to centre: with buttons 110 high, a step of 130 leaves a gap of 20.
constexpr float kLanguageButtonSpacing = 130;

// Adds the RectTransform before returning, so callers can put an image, text or canvas on an
// object that already has its place and size.
GameObject* UiChild(GameObject& parent, const char* name, Vector2 position, Vector2 size) {
    GameObject* go = parent.CreateChild(name);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return go;
}

// The fixed 400 by 80 box fits inside a 420 by 110 language button; a longer text doesn't widen
// it.
void Caption(GameObject& parent, const std::string& name, const std::string& text) {
    UiChild(parent, name.c_str(), {}, {400, 80})->AddComponent<engine::Text>()->SetText(text);
}

void BuildStartScreen() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<engine::Camera>();
    GameObject* root = GameObject::Create("StartManager");
    auto* start = root->AddComponent<game::StartManager>();
    // The camera is a separate root object, not a child of the manager, so the manager needs this
    // link to reach it.
    start->CameraObject = camera;
    GameObject* canvas = UiChild(*root, "Canvas_StartScreen", {}, kScreen);
    canvas->AddComponent<engine::Canvas>();
    GameObject* background = UiChild(*canvas, "BackgroundImage", {}, kScreen);
    start->BackgroundImage = background->AddComponent<engine::Image>();
    start->BackgroundImage->SetSprite("Fond_StartScreen");

    GameObject* loading = UiChild(*canvas, "LoadingScreen", {}, kScreen);
    loading->AddComponent<engine::Image>()->SetSprite("Fond_LoadingScreen");
    GameObject* bar = UiChild(*loading, "Progressbar", {0, -400}, {1200, 40});
    start->Progressbar = bar->AddComponent<engine::Image>();
    // The bar shows progress by its fill, so it starts at 0, empty.
    start->Progressbar->SetFillAmount(0);
    start->LoadingScreen = loading;
    // Hidden only after its children are built and the manager holds both the screen and the bar.
    loading->SetActive(false);

    GameObject* languages = UiChild(*canvas, "LanguageSelectionScreen", {}, kScreen);
    languages->AddComponent<engine::Image>()->SetColor({0.1f, 0.1f, 0.1f, 0.95f});
    Caption(*languages, "LanguageSelectionScreen_Title", engine::Localization::GetTranslation("Language_CHOOSE_YOUR_LANGUAGE"));
    // Listeners keep this reference instead of the raw pointer, so a click that comes after the
    // manager is gone finds null and does nothing.
    engine::Ref<game::StartManager> ref(start);
    for (int n = 0; n < game::LanguagesCount; ++n) {
        const std::string language = game::ToString(static_cast<game::Languages>(n));
        // Counts down from 360, one step per language: the first button sits at y 230, the second
        // at 100.
        const float y = 360 - kLanguageButtonSpacing * static_cast<float>(n + 1);
        GameObject* go = UiChild(*languages, ("Button_Language_" + language).c_str(), {0, y}, kLanguageButtonSize);
        go->AddComponent<engine::Image>();
        // Captures n by value, since each button must keep its own number after the loop moves on.
        // It is the language's enum value, so the order of the enum decides both position and
        // meaning.
        go->AddComponent<engine::Button>()->AddListener([ref, n] {
            if (game::StartManager* s = ref.Get()) s->OnClick_Button_Language(n);
        });
        // Each language's own name, in that language.
        std::string upper = language;
        // Translation terms use capitals: "English" becomes "ENGLISH" and the term
        // "Language_ENGLISH". Only a to z are changed, whatever the locale, so enum names must
        // stay plain ASCII.
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        const std::string term = "Language_" + upper;
        Caption(*go, "Button_Language_" + language + "_Caption", engine::Localization::GetTranslation(term));
    }
    start->LanguageSelectionScreen = languages;
    languages->SetActive(false);  // the start manager shows it when it is needed
}

}  // namespace

// Safe to call again: a scene already registered is kept. The builder runs when the scene is
// loaded, not here, and creates the managers before the screen.
void RegisterStartScreenScene() {
    if (engine::SceneManager::HasScene("StartScreen")) return;
    engine::SceneManager::RegisterScene("StartScreen", [] {
        InstantiateStartUpManagers();
        BuildStartScreen();
    });
}

}  // namespace content
