/*
 * Runs the menu scene's screens: it shows and hides their groups, hands over to the match, shop,
 * customisation and options managers, and keeps the gold, level, experience and name displays up
 * to date. GoToMainMenu is the common way back: it frees the global menu lock, restores the groups
 * and refreshes the displays. The buttons that open a screen test that lock first. A second flag,
 * isOpeningShopFromCustomisation, lets the shop open over the customisation and leads back into it
 * afterwards.
 */
#include "game/menus/MenuManager.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/managers/AudioManager.h"
#include "game/managers/CurrencyManager.h"
#include "game/items/CustomisationManager.h"
#include "game/shell/FadeManager.h"
#include "game/state/GameStateLog.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/interfaces/Installed.h"
#include "game/managers/ManagerInstance.h"
#include "game/match/MultiplayerManager.h"
#include "game/shell/OptionsManager.h"
#include "game/managers/PlayerDataManager.h"
#include "game/menus/FreeGoldOffer.h"
#include "game/menus/MenuCamera.h"
#include "game/menus/ShopManager.h"
#include "services/Advertising.h"

namespace game {
namespace {

using GVM = GlobalVariablesManager;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

AudioManager* Audio() { return AudioManager::instance.Get(); }

// The two delays add up: the options open about 0.15 s after the press, 0.1 s of punch and then
// 0.05 s of waiting.
constexpr float kOptionsPunchSeconds = 0.1f;
constexpr float kOpenOptionsAfterSeconds = 0.05f;

}  // namespace

void MenuManager::Awake() {
    if (ClaimInstance(instance, *this, DuplicateRemoval::ComponentOnly, false))
        Installed<IMainMenu>::Install(*this, *this);
    // The name has to match the string that OnClick_Button_Options passes to Invoke.
    BindOperation("OpenOptions", [this] { OpenOptions(); });
}

void MenuManager::Start() {
    // A match manager that already exists is kept; a new one is made from the template only when
    // there is none.
    if (!MultiplayerManager::instance) {
        if (engine::Templates::Has(MultiplayerManagerTemplate))
            engine::Instantiate(MultiplayerManagerTemplate);
        else
            engine::LogError("MenuManager: no template \"" + MultiplayerManagerTemplate +
                             "\"; no fights from this menu");
    }
    SetToCameraCustomisation(false);
    Show(MainMenu, false);
    Show(ProfileMenu, false);
    // Taken before SetGameState changes it, since both tests below depend on the state in which
    // the scene was entered.
    const GameState state = GVM::CurrentGameState;
    if (state == GameState::StartScreen) {
        if (engine::SceneManager::IsSceneLoaded(StartScreenScene))
            engine::SceneManager::UnloadSceneAsync(StartScreenScene);
        if (FadeManager* fade = FadeManager::instance.Get()) fade->FadeToWhite(FadeInFromStartScreenSeconds);
    }
    if (state == GameState::StartScreen || state == GameState::None) {
        // Set ahead of GoToMainMenu, which then finds the state already right and does not set it
        // a second time.
        SetGameState(GameState::Menu);
        GoToMainMenu();
    }
    // Back from a fight the match flow opens the next screen itself.
    if (GVM::CurrentGameState != GameState::Menu) SetGameState(GameState::Menu);
}

// ---- displays --------------------------------------------------------------------------------

void MenuManager::SetCurrentPlayerGold(std::int32_t TotalGold) {
    if (!CurrentPlayerGold) return;
    // Five digits after the sign: -5 shows as -00005 (printf's width would count the sign).
    const long long value = TotalGold;
    // Room for a sign, ten digits and the terminator. The wider type lets even the lowest 32-bit
    // value be negated without overflow. 120 shows as 00120, and 123456 keeps all six digits.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%05lld", value < 0 ? "-" : "", value < 0 ? -value : value);
    CurrentPlayerGold->SetText(buf);
}

void MenuManager::SetCurrentPlayerLevel(std::int32_t LevelToSet) {
    if (!CurrentPlayerLevel) return;
    char buf[16];
    // Pads to two digits: 7 shows as 07, 12 as 12.
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(LevelToSet));
    CurrentPlayerLevel->SetText(buf);
}

void MenuManager::SetCurrentPlayerExp(float AmountExpToSet) {
    if (CurrentPlayerExpBar) CurrentPlayerExpBar->SetFillAmount(AmountExpToSet);
}

void MenuManager::SetPlayerName(const std::string& PlayerNameToSet) {
    GVM::SetPlayerName(PlayerNameToSet);
    if (PlayerDataManager* data = PlayerDataManager::instance.Get()) data->SaveNewPlayerName();  // cleans it too
    // From here on the name is read back from the global, because saving may have cleaned it; the
    // displays and the name that Cancel restores then agree with what was saved.
    if (CurrentPlayerNameText) CurrentPlayerNameText->SetText(GVM::PlayerName);
    if (InputField_PlayerName) InputField_PlayerName->SetTextWithoutNotify(GVM::PlayerName);
    Previous_PlayerName = GVM::PlayerName;
}

// ---- the main menu ------------------------------------------------------------------------------

void MenuManager::GoToMainMenu() {
    // The way back from a fight ends here; the menu is then the run's state.
    if (GVM::CurrentGameState != GameState::Menu) SetGameState(GameState::Menu);
    // Has to come before the customisation is reopened at the end, as OnClick_Button_Customize
    // returns at once while the lock is set.
    GVM::SetAMenuIsAlreadyOpen(false);
    for (const auto* shown : {&MainMenu, &BottomMenuGrp, &TopMenuGrp, &TopBar_Gauche}) Show(*shown, true);
    Show(ProfileMenu, false);
    if (ShopManager* shop = ShopManager::instance.Get()) Show(shop->ShopMenu, false);
    // Comes after the main menu is shown: the offer's availability check ends itself when it finds
    // its menu page inactive.
    if (FreeGoldOffer* offer = FreeGoldOffer::instance.Get()) offer->OnMainMenuShown();
    if (MenuCamera* camera = MenuCamera::instance.Get()) camera->StartOrbit();
    if (CurrencyManager* currency = CurrencyManager::instance.Get()) currency->Update_Gold_Text();
    if (PlayerDataManager* data = PlayerDataManager::instance.Get()) data->Update_EXP_And_Level_Text();
    if (AudioManager* audio = Audio()) audio->PlayMusic_Menu();
    SetPlayerName(GVM::PlayerName);
    services::Advertising::ShowBanner();
    if (isOpeningShopFromCustomisation) {
        // Back from the shop that the customisation opened: into the customisation again.
        OnClick_Button_Customize();
        // Left set, it would send every later return to the main menu into the customisation and
        // let the shop button pass the lock.
        isOpeningShopFromCustomisation = false;
    }
}

void MenuManager::HideMainMenu() { Show(MainMenu, false); }

void MenuManager::OnClick_Button_FIGHT() {
    if (GVM::AMenuIsAlreadyOpen) return;
    Show(MainMenu, false);
    if (MultiplayerManager* match = MultiplayerManager::instance.Get())
        match->StartMultiplayerManager();
    else
        engine::LogError("MenuManager: no match manager; the fight button does nothing");
    if (AudioManager* audio = Audio()) audio->Play_Click_Select();
}

void MenuManager::OnClick_Button_Customize() {
    if (GVM::AMenuIsAlreadyOpen) return;
    // GoToMainMenu shows these two groups again on the way back.
    Show(BottomMenuGrp, false);
    Show(TopBar_Gauche, false);
    if (MenuCamera* camera = MenuCamera::instance.Get()) camera->StopOrbit();
    if (CustomisationManager* customisation = CustomisationManager::instance.Get())
        customisation->OpenCloseCustomisationMenu(true);
    if (AudioManager* audio = Audio()) audio->Play_Click_Select();
}

void MenuManager::OnClick_Button_Shop() {
    // The shop may open over a held lock when the customisation asks for it; a plain press of the
    // shop button may not.
    if (GVM::AMenuIsAlreadyOpen && !isOpeningShopFromCustomisation) return;
    Show(BottomMenuGrp, false);
    Show(TopBar_Gauche, false);
    // Opened from the customisation, the shop sits above it.
    if (ShopManager* shop = ShopManager::instance.Get())
        shop->OpenCloseShopMenu(true, isOpeningShopFromCustomisation);
    else
        engine::LogError("MenuManager: no shop in this scene");
    if (AudioManager* audio = Audio()) audio->Play_Click_Select();
}

void MenuManager::OpenShopFromCustomization() {
    // Set before the call, which reads it twice: to pass the lock and to tell the shop where it
    // was opened from. It stays set until GoToMainMenu has used it.
    isOpeningShopFromCustomisation = true;
    OnClick_Button_Shop();
}

void MenuManager::OnClick_Button_Options() {
    if (GVM::AMenuIsAlreadyOpen) return;
    // The options open after the button's punch; the lock holds from the press, so that
    // no other screen opens meanwhile to end up under them.
    GVM::SetAMenuIsAlreadyOpen(true);
    if (AudioManager* audio = Audio()) audio->Play_Click_Select();
    // The tween and the delay both end after this call, so the menu is held by reference and
    // tested before use.
    auto openAfterPunch = [self = engine::Ref<MenuManager>(this)] {
        if (self) self->Invoke("OpenOptions", kOpenOptionsAfterSeconds);
    };
    // With no button there is no punch whose end could open the options, so only the short delay
    // is left.
    if (!Button_Options) {
        openAfterPunch();
        return;
    }
    engine::DOPunchScale(Button_Options->transform(), engine::Vector3(0.1f, 0.1f, 0.1f), kOptionsPunchSeconds, 5, 0.5f)
        .OnComplete(openAfterPunch);
}

// Does not test the lock: the press that led here has already taken it, and a test would stop the
// options from opening.
void MenuManager::OpenOptions() {
    Show(MainMenu, false);
    if (OptionsManager* options = OptionsManager::instance.Get())
        options->OpenOptionsMenu();  // sets the menu lock
    else
        engine::LogError("MenuManager: no options manager");
}

// ---- profile ---------------------------------------------------------------------------------

void MenuManager::OnClick_Profile_Avatar() {
    if (GVM::AMenuIsAlreadyOpen) return;
    Show(MainMenu, false);
    Show(ProfileMenu, true);
    // Remembers the name on display, which Cancel puts back, and fills the field with it so that
    // editing starts from the current name.
    Previous_PlayerName = CurrentPlayerNameText ? CurrentPlayerNameText->text() : GVM::PlayerName;
    if (InputField_PlayerName) InputField_PlayerName->SetTextWithoutNotify(Previous_PlayerName);
    if (AudioManager* audio = Audio()) audio->Play_Click_Select();
}

void MenuManager::OnClick_Profile_Confirm() {
    const std::string typed = InputField_PlayerName ? InputField_PlayerName->text() : std::string();
    // An empty name, or a missing input field, leaves the profile open and saves nothing.
    if (typed.empty()) return;
    SetPlayerName(typed);
    Show(ProfileMenu, false);
    Show(MainMenu, true);
    if (AudioManager* audio = Audio()) audio->Play_Click_Confirm();
}

void MenuManager::OnClick_Profile_Cancel() {
    // Goes through the same path as a confirmed name: the old name is saved again and the
    // abandoned text in the field is overwritten.
    SetPlayerName(Previous_PlayerName);
    Show(ProfileMenu, false);
    Show(MainMenu, true);
    if (AudioManager* audio = Audio()) audio->Play_Click_BackCancel();
}

// ---- camera and feedback ------------------------------------------------------------------------

void MenuManager::SetToCameraCustomisation(bool isEnabled) {
    if (MenuCamera* camera = MenuCamera::instance.Get()) camera->SetToCameraCustomisation(isEnabled);
}

void MenuManager::FlashRedPlayerGold() {
    engine::Text* gold = CurrentPlayerGold.Get();
    // Calls during a running flash are ignored, so that punches and colour fades do not pile up on
    // the same text.
    if (!gold || isTextAlreadyFlashingRed) return;
    isTextAlreadyFlashingRed = true;
    engine::DOPunchScale(gold->transform(), engine::Vector3(0.1f, 0.1f, 0.1f), 0.1f, 5, 0.5f);
    gold->SetColor(engine::Color::Red());
    // The fade lasts 0.2 s, longer than the 0.1 s punch, so its end is what allows the next flash.
    // The text ends up white whatever colour it had before.
    engine::DOColor(gold, engine::Color::White(), 0.2f).OnComplete([self = engine::Ref<MenuManager>(this)] {
        if (self) self->isTextAlreadyFlashingRed = false;
    });
}

}  // namespace game
