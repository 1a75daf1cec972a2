// The match manager's calls into units that others own, one hook per call. A call that
// its unit does not offer yet is found at compile time (the `requires` tests below), so
// the hook starts calling it as soon as it is written.
#include "game/managers/MultiplayerManagerHooks.h"

#include "engine/core/Log.h"
#include "engine/audio/AudioSource.h"
#include "game/managers/AnalyticsManager.h"
#include "game/managers/AudioManager.h"
#include "game/managers/CurrencyManager.h"
#include "game/managers/CustomisationManager.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MenuManager.h"
#include "game/managers/MultiplayerManager.h"
#include "game/managers/PlayerDataManager.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "net/NetworkClient.h"
#include "net/NetworkView.h"

#if __has_include("game/managers/PauseManager.h")
#include "game/managers/PauseManager.h"
// Defined only when the header exists, so the hooks below compile to empty bodies without it.
// Adding the header is enough to switch them on; the `requires` tests then decide whether the
// method is there too.
#define SAURIA_HAS_PAUSE_MANAGER 1
#endif
#if __has_include("game/managers/OptionsManager.h")
#include "game/managers/OptionsManager.h"
#define SAURIA_HAS_OPTIONS_MANAGER 1
#endif
#if __has_include("game/managers/InAppReviewManager.h")
#include "game/managers/InAppReviewManager.h"
// Without this, HasInAppReview answers false and ShowPopup_InAppReview returns a routine that ends
// at once.
#define SAURIA_HAS_IN_APP_REVIEW 1
#endif

namespace game::match_hooks {

namespace {

using GVM = GlobalVariablesManager;

// Stands in when there is nothing to run, so callers can await or start the result without a null
// case.
engine::Routine EndAtOnce() { co_return; }

// Null while no audio manager exists; each wrapper below tests for that and then stays silent.
AudioManager* Audio() { return AudioManager::instance.Get(); }

// Online the owner of the hit fighter leaves the reaction to the other device, so that
// every copy reacts once.
template <class... Args, class... Values>
void SendReaction(PlayerCombat& combat, const match::Call<Args...>& call, Values... values) {
    // Sends through the fighter's own view, not the match manager's, so the call reaches the
    // copies of that fighter.
    net::NetworkView* view = combat.networkView();
    if (!view) {
        engine::LogWarning("Match: " + std::string(call.name) + ": the fighter has no network view");
        return;
    }
    // Example: online, both devices hold a copy of the hit fighter. On its owner's device IsMine
    // is true and nothing is sent; the other device sends, which makes one call instead of two. In
    // a fight against the computer the state differs, so the call goes out whoever owns the
    // fighter.
    if (GVM::CurrentGameState == GameState::MultiplayerInGame && view->IsMine()) return;
    match::Send(*view, call, values...);
}

}  // namespace

// ---- CustomisationManager ----------------------------------------------------------------

bool HasCustomisation() { return static_cast<bool>(CustomisationManager::instance); }

// A missing manager does not stop the caller; the player just enters the room without item data.
void SaveCustomisationIntoPlayerProperties(net::NetworkClient& client) {
    if (CustomisationManager* cm = CustomisationManager::instance.Get())
        cm->SaveCustomisationIntoPlayerProperties(client);
    else
        engine::LogWarning("Match: no customisation manager; the room player carries no items");
}

// Both sides go back to zero together. The fight start takes a side as dressed once its count
// reaches 3, so a count left from the last fight would end that wait before the new items are on.
void ResetCountItemsFinishedLoadingItems() {
    if (CustomisationManager* cm = CustomisationManager::instance.Get()) {
        cm->ResetCountItemsFinishedLoadingItems_LocalPlayer();
        cm->ResetCountItemsFinishedLoadingItems_OtherPlayer();
    }
}

// Without a manager the answer stays 0, so a loop waiting for the count needs a time limit or a
// HasCustomisation test of its own.
std::int32_t CountItemsFinishedLoadingItems(bool isOtherPlayer) {
    CustomisationManager* cm = CustomisationManager::instance.Get();
    if (!cm) return 0;
    return isOtherPlayer ? cm->GetCountItemsFinishedLoadingItems_OtherPlayer()
                         : cm->GetCountItemsFinishedLoadingItems_LocalPlayer();
}

// Not a coroutine itself: the manager is looked up at the moment of the call, and its routine is
// handed on for the caller to run.
engine::Routine ClearItemsLoaded_OnPlayers_AfterGame() {
    if (CustomisationManager* cm = CustomisationManager::instance.Get()) return cm->ClearItemsLoaded_OnPlayers_AfterGame();
    return EndAtOnce();
}

// ---- AudioManager ---------------------------------------------------------------------------

void PlaySound(Sound sound, float pitch, float delay) {
    AudioManager* audio = Audio();
    if (!audio) return;
    engine::Ref<engine::AudioSource> source;
    // There is no default case, so the compiler can warn when a new Sound has no source here. A
    // value without a case leaves the source empty and plays nothing.
    switch (sound) {
        case Sound::Click_Select: source = audio->Click_Select; break;
        case Sound::Click_Confirm: source = audio->Click_Confirm; break;
        case Sound::Click_BackCancel: source = audio->Click_BackCancel; break;
        case Sound::PopupShow: source = audio->PopupShow; break;
        case Sound::Coins1: source = audio->Coins1; break;
        case Sound::Win: source = audio->Win; break;
        case Sound::Defeat: source = audio->Defeat; break;
        case Sound::GetReadyFight: source = audio->GetReadyFight; break;
    }
    engine::AudioSource* s = source.Get();
    if (!s) return;
    // The pitch stays on the shared source after playing, so it is written every time.
    // GetReadyFight, for one, is used at 0.95 and at 1, and would otherwise keep the last value.
    s->pitch = pitch;
    // A delay of zero or less plays at once.
    if (delay > 0)
        s->PlayDelayed(delay);
    else
        s->Play();
}

void PlayMusic_InGame() {
    if (AudioManager* audio = Audio()) audio->PlayMusic_InGame();
}
void StopMusic_Menu() {
    if (AudioManager* audio = Audio()) audio->StopMusic_Menu();
}
void StopMusic_InGame() {
    if (AudioManager* audio = Audio()) audio->StopMusic_InGame();
}
void DecreaseVolumeMusic_InGame() {
    if (AudioManager* audio = Audio()) audio->DecreaseVolumeMusic_InGame();
}
void IncreaseVolumeMusic_InGame(float delay) {
    if (AudioManager* audio = Audio()) audio->IncreaseVolumeMusic_InGame(delay);
}

// ---- PauseManager and OptionsManager ------------------------------------------------------

void SetButtonPauseIsShowing([[maybe_unused]] bool isShowing) {
#ifdef SAURIA_HAS_PAUSE_MANAGER
    // The manager's type is a template parameter only to make the test below depend on it. Then a
    // missing method makes `requires` false and the branch is dropped; named directly, it would be
    // a compile error.
    [&]<class P = PauseManager>() {
        // The expression is checked but never run, so the instance may be null here. Renaming the
        // method or changing its parameters also makes the test false, and the hook then goes
        // quiet without a compile error.
        if constexpr (requires { P::instance->SetButtonPauseIsShowing(true); }) {
            if (P* pause = P::instance.Get()) pause->SetButtonPauseIsShowing(isShowing);
        }
    }();
#endif
}

// Does nothing, and logs nothing, when the header, the method or the running instance is absent.
void ForceDisablePause() {
#ifdef SAURIA_HAS_PAUSE_MANAGER
    [&]<class P = PauseManager>() {
        if constexpr (requires { P::instance->ForceDisablePause(); }) {
            if (P* pause = P::instance.Get()) pause->ForceDisablePause();
        }
    }();
#endif
}

void ForceCloseOptionsMenu() {
#ifdef SAURIA_HAS_OPTIONS_MANAGER
    // The same two-step test as for the pause manager: the method at compile time, the instance at
    // run time.
    [&]<class O = OptionsManager>() {
        if constexpr (requires { O::instance->ForceCloseOptionsMenu(); }) {
            if (O* options = O::instance.Get()) options->ForceCloseOptionsMenu();
        }
    }();
#endif
}

// ---- MenuManager ----------------------------------------------------------------------------

void PressMainMenuFightButton() {
    [&]<class M = MenuManager>() {
        if constexpr (requires { M::instance->OnClick_Button_FIGHT(); }) {
            if (M* menu = M::instance.Get()) menu->OnClick_Button_FIGHT();
        } else {
            // Logged only when MenuManager has no such method. If the method exists but no menu is
            // alive, the press is dropped without a message.
            engine::LogWarning("Match: the main menu's fight button cannot be pressed from here yet");
        }
    }();
}

void Reset_HasReceivedFreeCoins() {
    [&]<class M = MenuManager>() {
        if constexpr (requires { M::instance->Reset_HasReceivedFreeCoins(); }) {
            if (M* menu = M::instance.Get()) menu->Reset_HasReceivedFreeCoins();
        }
    }();
}

// True means the call was made. False covers both a missing method and a missing menu, so the
// caller can choose another way out.
bool GoToMainMenu() {
    return [&]<class M = MenuManager>() {
        if constexpr (requires { M::instance->GoToMainMenu(); }) {
            if (M* menu = M::instance.Get()) {
                menu->GoToMainMenu();
                return true;
            }
        }
        return false;
    }();
}

// ---- progress and analytics -------------------------------------------------------------------

PlayerDataManager* PlayerData() { return PlayerDataManager::instance.Get(); }

// The amount is not kept for later: without a currency manager it survives only in the log line,
// hence an error and not a warning.
void AddGold(std::int32_t amount) {
    if (CurrencyManager* currency = CurrencyManager::instance.Get())
        currency->AddGold(amount);
    else
        engine::LogError("Match: no currency manager; " + std::to_string(amount) + " gold not added");
}

// May be null; callers test it before sending an event.
AnalyticsManager* Analytics() { return AnalyticsManager::instance.Get(); }

// ---- InAppReviewManager --------------------------------------------------------------------

bool HasInAppReview() {
#ifdef SAURIA_HAS_IN_APP_REVIEW
    return [&]<class R = InAppReviewManager>() {
        // Needs both the method and a living instance, the same conditions under which
        // ShowPopup_InAppReview runs the real popup, so callers can ask here first.
        if constexpr (requires { R::instance->ShowPopup_InAppReview(); }) return static_cast<bool>(R::instance);
        return false;
    }();
#else
    return false;
#endif
}

engine::Routine ShowPopup_InAppReview() {
#ifdef SAURIA_HAS_IN_APP_REVIEW
    // The return type is spelled out so that the manager's routine and the empty one leave the
    // lambda as the same type.
    return [&]<class R = InAppReviewManager>() -> engine::Routine {
        if constexpr (requires { R::instance->ShowPopup_InAppReview(); }) {
            if (R* review = R::instance.Get()) return review->ShowPopup_InAppReview();
        }
        return EndAtOnce();
    }();
#else
    return EndAtOnce();
#endif
}

// ---- the fighter ------------------------------------------------------------------------------

void SendRPC_PlayerGuardHit(PlayerCombat& combat, std::int32_t guardHits) {
    // The fighter comes in as a parameter of template type C. Using the outer `combat` inside the
    // test would not depend on the template, and a missing method would then fail to compile.
    [&]<class C = PlayerCombat>(C& c) {
        // The fighter's own method is preferred and decides for itself who sends. Only the
        // fallback goes through SendReaction with its ownership rule.
        if constexpr (requires { c.SendRPC_PlayerGuardHit(guardHits); })
            c.SendRPC_PlayerGuardHit(guardHits);
        else
            SendReaction(c, match::fighter::RPC_GuardHit, guardHits);
    }(combat);
}

void SendRPC_PlayerBreakGuard(PlayerCombat& combat) {
    [&]<class C = PlayerCombat>(C& c) {
        if constexpr (requires { c.SendRPC_PlayerBreakGuard(); })
            c.SendRPC_PlayerBreakGuard();
        else
            SendReaction(c, match::fighter::RPC_BreakGuard);
    }(combat);
}

// Plays the hit reaction on the fighter's copies; PlayerGetHit below is the one that reports a hit
// to the master.
void SendRPC_PlayerGetHit(PlayerCombat& combat) {
    [&]<class C = PlayerCombat>(C& c) {
        if constexpr (requires { c.SendRPC_PlayerGetHit(); })
            c.SendRPC_PlayerGetHit();
        else
            SendReaction(c, match::fighter::RPC_PlayerGetHit);
    }(combat);
}

void PlayerGetHit(PlayerCombat& combat) {
    [&]<class C = PlayerCombat>(C& c) {
        // If the fighter cannot take the hit itself, the match manager passes it to the master.
        // That fallback is skipped when no match manager exists.
        if constexpr (requires { c.PlayerGetHit(); }) {
            c.PlayerGetHit();
        } else if (MultiplayerManager* mm = MultiplayerManager::instance.Get()) {
            // Without a view the owner goes on as null; the computer flag is sent along
            // separately.
            net::NetworkView* view = c.networkView();
            mm->PlayerGetHit_SendRPCToMaster(view ? view->Owner() : nullptr, c.GetIsAI());
        }
    }(combat);
}

void EnableOwnFighterForFreeRoam(PlayerManager& own) {
    own.SetInputIsEnabled(true);
    own.SetCanvasPlayerIsShowing(true);
}

// Hands over the address of the target's transform, not its position at this moment. A fighter
// without a movement component is left as it is.
void LookOwnFighterAt(PlayerManager& own, engine::GameObject& target) {
    if (auto* movement = own.PlayerMovement.Get()) movement->EnableLookAnimator(true, &target.transform());
}

// ---- the match manager's own screens that come later -------------------------------------------

bool StartMultiplayerManager(MultiplayerManager& mm) {
    return [&]<class M = MultiplayerManager>(M& m) {
        if constexpr (requires { m.StartMultiplayerManager(); }) {
            m.StartMultiplayerManager();
            return true;
        }
        return false;
    }(mm);
}

void SetMissionCompleted(MultiplayerManager& mm, std::int32_t missionIndex) {
    [&]<class M = MultiplayerManager>(M& m) {
        // Where the method is missing the mission's state does not change, and the warning names
        // the mission that was not recorded.
        if constexpr (requires { m.SetMissionCompleted(missionIndex); })
            m.SetMissionCompleted(missionIndex);
        else
            engine::LogWarning("Match: missions are not recorded yet; mission " + std::to_string(missionIndex) +
                               " stays as it was");
    }(mm);
}

void IncreaseChallengeProgress(MultiplayerManager& mm, Challenges challenge, bool hasWon) {
    [&]<class M = MultiplayerManager>(M& m) {
        if constexpr (requires { m.IncreaseChallengeProgress(challenge, hasWon); })
            m.IncreaseChallengeProgress(challenge, hasWon);
        else if (challenge != Challenges::Challenge_None)
            engine::LogWarning(std::string("Match: challenge progress is not recorded yet (") + ToString(challenge) +
                               ")");
    }(mm);
}

// True means the animation has started on the match manager, not that it has finished. On false
// nothing runs, so the caller must not wait for it.
bool StartUnlockSeriesAnimation(MultiplayerManager& mm) {
    return [&]<class M = MultiplayerManager>(M& m) {
        if constexpr (requires { m.UnlockSeriesAnimation(); }) {
            m.StartCoroutine(m.UnlockSeriesAnimation());
            return true;
        }
        return false;
    }(mm);
}

void UpdateButtonsMissions(MultiplayerManager& mm) {
    [&]<class M = MultiplayerManager>(M& m) {
        // Only the desert call is tested, and it answers for both. The forest call must keep the
        // same parameter types, or it breaks the build instead of being left out.
        if constexpr (requires {
                          m.UpdateButtonsMissions(Series::Desert_Series, m.Buttons_Missions_List_Desert,
                                                  m.Dictionary_Missions_Unlocked_Desert,
                                                  m.Dictionary_Missions_Completed_Desert);
                      }) {
            m.UpdateButtonsMissions(Series::Desert_Series, m.Buttons_Missions_List_Desert,
                                    m.Dictionary_Missions_Unlocked_Desert, m.Dictionary_Missions_Completed_Desert);
            m.UpdateButtonsMissions(Series::Forest_Series, m.Buttons_Missions_List_Forest,
                                    m.Dictionary_Missions_Unlocked_Forest, m.Dictionary_Missions_Completed_Forest);
        }
    }(mm);
}

// On false no popup has opened, so the caller has to carry on without waiting for it to be closed.
bool ShowPopup_ChallengeCompletedReward(MultiplayerManager& mm) {
    return [&]<class M = MultiplayerManager>(M& m) {
        if constexpr (requires { m.ShowPopup_ChallengeCompletedReward(); }) {
            m.ShowPopup_ChallengeCompletedReward();
            return true;
        }
        return false;
    }(mm);
}

}  // namespace game::match_hooks
