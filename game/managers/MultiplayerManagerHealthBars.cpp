// The two health bars (the left one is always the device's own fighter) with their
// delayed damage fill and shake, and the 99 s fight timer whose end the master turns
// into a result by comparing the two healths of the fight book.
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MultiplayerManager.h"
#include "net/NetworkView.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

constexpr float kDamageFillDuration = 0.5f;
constexpr float kDamageFillDelay = 0.1f;

}  // namespace

void MultiplayerManager::EnableHeathBars(bool isEnabled) { SetShown(Screens.HealthBarsParentGrp, isEnabled); }

void MultiplayerManager::RPC_UpdateHealthBars(bool PlayerHitIsMaster, float NewHealth) {
    // The health of the device's own fighter goes on the left, on the joiner too.
    const bool ownFighter = PlayerHitIsMaster == IsMasterClient();
    Screens.HealthBarFillAmount = ownFighter ? GVM::HealthBarFillAmount_LEFT : GVM::HealthBarFillAmount_RIGHT;
    Screens.HealthBarFillAmount_Damage =
        ownFighter ? GVM::HealthBarFillAmount_LEFT_Damage : GVM::HealthBarFillAmount_RIGHT_Damage;

    engine::Image* fill = Screens.HealthBarFillAmount.Get();
    if (!fill) {
        engine::LogWarning("Match: no health bar to draw");
        return;
    }
    fill->SetFillAmount(ExtensionMethods::Remap(NewHealth, 0, MaxHealth, 0, 1));
    // A second update before this one ends starts its own tween; the later one wins.
    if (engine::Image* damage = Screens.HealthBarFillAmount_Damage.Get())
        engine::DOFillAmount(damage, fill->fillAmount(), kDamageFillDuration)
            .SetDelay(kDamageFillDelay)
            .SetEase(engine::Ease::InCubic);
    if (engine::TweenAnimation* shake =
            (ownFighter ? Screens.Shake_LEFT_HealthBar : Screens.Shake_RIGHT_HealthBar).Get())
        shake->DORestart();
}

// ---- fight timer ---------------------------------------------------------------------------

std::string MultiplayerManager::TimerText(std::int32_t seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(seconds));
    return text;
}

engine::Routine MultiplayerManager::UpdateTimerInGame() {
    // Shows 99 ... 01; one second after 01 the time is up (0 is never shown).
    for (std::int32_t t = MaxGameTimer;; --t) {
        if (t <= 0) {
            // The other device waits for the master's end call.
            if (IsMasterClient()) EndGameByTimer();
            co_return;
        }
        if (Screens.TimerInGame_Text) Screens.TimerInGame_Text->SetText(TimerText(t));
        co_await Wait1sec;
    }
}

void MultiplayerManager::EndGameByTimer() {
    const TimeOut result = Book.DecideTimeOut();
    Round.isDraw = result.isDraw;
    Round.hasGameEndedByTimer = true;
    if (!IsMasterClient()) return;
    if (net::NetworkView* view = networkView())
        match::Send(*view, match::manager::RPC_EndOfGame, result.loserIsMaster, result.isDraw, true);
}

}  // namespace game
