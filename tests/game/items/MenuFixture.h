/*
 * Puts a working main menu around the customisation manager and gives tests short helpers to press
 * buttons and read the outcome. SetUp prepares settings, templates and game state, but the scene
 * appears only when a test calls NewMenu, which runs BuildMenu, creates the manager and moves on
 * to the main menu. From then on Press and Open act on the interface and let twenty frames pass,
 * and the remaining helpers read what the interface, the recorders and the save file then hold.
 */
#pragma once
// The customisation menu as a player meets it: the menu dinosaur with its attach points,
// a main menu with its gold display, customise button and camera rigs, the sounds, the
// gold balance, analytics and a ready stand-in advertising client.
#include <functional>
#include <string>

#include "ItemsFixture.h"
#include "content/templates/AppShellTemplates.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/items/ButtonItem.h"
#include "game/managers/CurrencyManager.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuCamera.h"
#include "services/Advertising.h"
#include "services/GameServices.h"
#include "services/ServicesSettings.h"

namespace itemstest {

// A test calls NewMenu before using the members or Gold: the pointers are null and the currency
// manager has not been created until then.
class MenuFixture : public ItemsFixture {
protected:
    void SetUp() override {
        // Runs first because it resets the runtime and the global state; the Menu state set at the
        // end would otherwise be lost.
        ItemsFixture::SetUp();
        services::ServicesSettings settings;
        // Fractions of a second, so that an advert becomes ready, plays and is replaced within the
        // few dozen frames the helpers below wait.
        settings.ads.initializeDelaySeconds = 0.05f;
        settings.ads.loadDelaySeconds = 0.05f;
        settings.ads.showDurationSeconds = 0.2f;
        services::ServicesSettings::SetCurrent(settings);
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        content::RegisterAppShellTemplates();
        game::GlobalVariablesManager::SetCurrentGameState(game::GameState::Menu);
    }

    // The scene around the manager; gold is the saved balance the run starts with.
    void BuildMenu(std::int32_t gold) {
        // Saved before the CurrencyManager is created below, so that its start-up finds this
        // balance.
        engine::SaveFile::Save(game::CurrencyManager::Key_CurrentPlayerGold, gold);
        engine::GameObject* dino = engine::GameObject::Create("Grolk_Menu");
        menuHat = dino->CreateChild("Attach_Item_Hat");
        menuHat->SetTag(game::CustomisationManager::Tag_Attach_ItemHat);
        menuNecklace = dino->CreateChild("Attach_Item_Necklace");
        menuNecklace->SetTag(game::CustomisationManager::Tag_Attach_ItemNecklace);

        engine::GameObject* root = engine::GameObject::Create("MenuManager");
        menu = root->AddComponent<game::MenuManager>();
        engine::GameObject* canvas = root->CreateChild("Canvas_MainMenu");
        canvas->AddComponent<engine::Canvas>();
        menu->MainMenu = canvas->CreateChild("MainMenu");
        menu->BottomMenuGrp = menu->MainMenu->CreateChild("BottomMenuGrp");
        menu->TopBar_Gauche = menu->MainMenu->CreateChild("TopBar_Gauche");
        menu->CurrentPlayerGold = menu->MainMenu->CreateChild("CurrentPlayerGold")->AddComponent<engine::Text>();
        engine::GameObject* customise = menu->BottomMenuGrp->CreateChild("Button_Customize");
        // The listener keeps a Ref by value, since the local variables here are gone by the time
        // the button is pressed.
        engine::Ref<game::MenuManager> ref(menu);
        customise->AddComponent<engine::Button>()->AddListener([ref] { ref->OnClick_Button_Customize(); });
        menuCamera = root->AddComponent<game::MenuCamera>();
        menuCamera->ParentCameraMenu = engine::GameObject::Create("Parent Camera MENU");
        // Created under the name the manager's constant gives, and switched off because the game
        // opens on the main menu's camera rig.
        rig = engine::GameObject::Create(game::CustomisationManager::Name_Parent_Camera_Customisation);
        rig->SetActive(false);
        menuCamera->ParentCameraCustomisation = rig;

        for (const char* name : {"AudioManager", "CurrencyManager", "AnalyticsManager"}) engine::Instantiate(name);
        // Comes after SetUp has put the short delays in place. Readiness is not immediate;
        // AdvertReady waits for it.
        services::Advertising::Initialize("test");
    }

    // The manager past its start-up; edit changes its template data before its first frame.
    game::CustomisationManager* NewMenu(std::int32_t gold = 0,
                                        const std::function<void(game::CustomisationManager&)>& edit = {}) {
        BuildMenu(gold);
        // Follows BuildMenu so that the tagged points are there when the manager looks for them in
        // its first frames.
        engine::GameObject* go = engine::Instantiate("CustomisationManager");
        auto* manager = go->GetComponent<game::CustomisationManager>();
        if (edit) edit(*manager);
        Settle();
        // In state Menu the menu scene's start leaves the main menu to the match flow.
        menu->GoToMainMenu();
        // Gives the change to the main menu time to finish before the test presses anything.
        Settle();
        return manager;
    }

    // Returns whether the press itself succeeded, and lets frames pass either way, so the effects
    // can be checked straight after the call.
    static bool Press(const std::string& name) {
        const bool pressed = engine::UI::PressButton(name);
        Settle();
        return pressed;
    }
    // Stays void, as ASSERT_TRUE needs. A failure ends only this function, and the calling test
    // carries on unless it checks for it.
    static void Open() { ASSERT_TRUE(Press("Button_Customize")); }
    // Matches the kind as well as the name, because None is a value of all three enumerations.
    // Gives nullptr when no live button fits.
    static game::ButtonItem* Button(const std::string& valueName, game::Item_Type type) {
        for (engine::GameObject* go : engine::GameObject::AllLive())
            if (go->name() == game::ButtonItem::NamePrefix + valueName)
                if (auto* b = go->GetComponent<game::ButtonItem>(); b && b->GetItemType() == type) return b;
        return nullptr;
    }
    // A null object counts as not shown, so callers need no check of their own.
    static bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return Shown(go.Get()); }
    // Waits out a rewarded advert that is on screen, and the loading of the next one.
    static void WatchAdvert() { engine::Runtime::Run(40); }
    // Steps at most 60 frames and stops as soon as an advert is ready; false means that none
    // arrived in that time.
    static bool AdvertReady() {
        for (int i = 0; i < 60 && !services::Advertising::IsRewardedReady(); ++i) engine::Runtime::Step();
        return services::Advertising::IsRewardedReady();
    }
    static int Plays(const char* clip) { return engine::AudioRecorder::Count(clip); }
    // Without a value it counts the events of that name. With one it counts matching parameters,
    // so an event carrying the value under two keys adds 2.
    static int EventsNamed(const std::string& name, const std::string& value = {}) {
        int n = 0;
        for (const auto& e : services::GameServices::RecordedEvents()) {
            if (e.name != name) continue;
            if (value.empty()) {
                ++n;
                continue;
            }
            for (const auto& [key, v] : e.parameters)
                if (v == services::Value(value)) ++n;
        }
        return n;
    }
    static std::int32_t Gold() { return game::CurrencyManager::instance->GetCurrentPlayerGold(); }
    // What the save file on disk holds, read afresh.
    template <class T>
    static T OnDisk(const char* key, T fallback) {
        // Without the reload, a value held only in memory could pass for a saved one.
        engine::SaveFile::Reload();
        return engine::SaveFile::Load<T>(key, fallback);
    }

    game::MenuManager* menu = nullptr;
    game::MenuCamera* menuCamera = nullptr;
    engine::GameObject* rig = nullptr;
    engine::GameObject* menuHat = nullptr;
    engine::GameObject* menuNecklace = nullptr;
};

}  // namespace itemstest
