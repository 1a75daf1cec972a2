/*
 * Runs the main menu's groups, camera rigs and progress displays. Start selects the menu rig, and
 * opens the main menu only when the run has just begun. The customise button hides two groups and
 * hands over to the customisation manager; GoToMainMenu shows them again and releases the menu
 * lock that other screens share through GlobalVariablesManager. Scene references are tested before
 * use, so an unset one is skipped.
 */
#include "game/managers/MenuManager.h"

#include <cstdio>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/managers/AudioManager.h"
#include "game/managers/CurrencyManager.h"
#include "game/managers/CustomisationManager.h"
#include "game/managers/GameStateLog.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/ManagerInstance.h"

namespace game {
namespace {

using GVM = GlobalVariablesManager;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

}  // namespace

// Not kept across scenes: the menu goes with its scene, and the next scene's menu then takes the
// empty slot.
void MenuManager::Awake() { ClaimInstance(instance, *this, DuplicateRemoval::ComponentOnly, false); }

void MenuManager::Start() {
    SetToCameraCustomisation(false);
    // In any other state, such as the return from a fight, the menu does not open itself; that is
    // left to a call of GoToMainMenu.
    if (GVM::CurrentGameState != GameState::None && GVM::CurrentGameState != GameState::StartScreen) return;
    SetGameState(GameState::Menu);
    GoToMainMenu();
}

void MenuManager::SetCurrentPlayerGold(std::int32_t TotalGold) {
    if (!CurrentPlayerGold) return;
    // Five digits after the sign: -5 shows as -00005 (printf's width would count the sign).
    const long long value = TotalGold;
    // The value is widened above because negating the lowest 32-bit number would overflow. That
    // number is also the longest text: a sign, ten digits and the terminator take 12 of the 16
    // bytes.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%05lld", value < 0 ? "-" : "", value < 0 ? -value : value);
    CurrentPlayerGold->SetText(buf);
}

void MenuManager::SetCurrentPlayerLevel(std::int32_t LevelToSet) {
    if (!CurrentPlayerLevel) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(LevelToSet));
    CurrentPlayerLevel->SetText(buf);
}

void MenuManager::SetCurrentPlayerExp(float AmountExpToSet) {
    if (CurrentPlayerExpBar) CurrentPlayerExpBar->SetFillAmount(AmountExpToSet);
}

void MenuManager::GoToMainMenu() {
    // The way back from a fight ends here; the menu is then the run's state.
    if (GVM::CurrentGameState != GameState::Menu) SetGameState(GameState::Menu);
    GVM::AMenuIsAlreadyOpen = false;
    for (const auto* group : {&MainMenu, &BottomMenuGrp, &TopMenuGrp, &TopBar_Gauche}) Show(*group, true);
    // Gold earned during a fight was saved without touching this text, so it catches up here.
    if (CurrencyManager* currency = CurrencyManager::instance.Get()) currency->Update_Gold_Text();
}

void MenuManager::OnClick_Button_Customize() {
    if (GVM::AMenuIsAlreadyOpen) return;
    Show(BottomMenuGrp, false);
    Show(TopBar_Gauche, false);
    if (CustomisationManager* customisation = CustomisationManager::instance.Get())
        customisation->OpenCloseCustomisationMenu(true);
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_Click_Select();
}

void MenuManager::SetToCameraCustomisation(bool isEnabled) {
    Show(ParentCameraCustomisation, isEnabled);
    Show(ParentCameraMenu, !isEnabled);
    if (!isEnabled && ParentCameraMenu) ParentCameraMenu->transform().SetRotation(engine::Quaternion::Identity());
}

void MenuManager::FlashRedPlayerGold() {
    engine::Text* gold = CurrentPlayerGold.Get();
    if (!gold || isTextAlreadyFlashingRed) return;
    // Set only after the text is known to exist: the flash's completion alone clears the flag, so
    // setting it without a flash would block all later ones.
    isTextAlreadyFlashingRed = true;
    engine::DOPunchScale(gold->transform(), engine::Vector3(0.1f, 0.1f, 0.1f), 0.1f, 5, 0.5f);
    gold->SetColor(engine::Color::Red());
    // The text turns red at once and fades to white within 0.2 seconds, whatever colour it had
    // before. The callback holds a Ref instead of a bare this, since the menu can be destroyed
    // with its scene before the fade ends.
    engine::DOColor(gold, engine::Color::White(), 0.2f).OnComplete([self = engine::Ref<MenuManager>(this)] {
        if (self) self->isTextAlreadyFlashingRed = false;
    });
}

}  // namespace game
