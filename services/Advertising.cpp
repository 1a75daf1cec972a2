/*
 * Simulates an advertising client as a state machine driven by ServiceScheduler: requests change
 * the shared AdsState and queue a Finish step, which reads the settings and moves the state on.
 * Interstitial and rewarded adverts share one path, StartLoad, FinishLoad and Show, with a Slot
 * apiece, while the banner has its own simpler load path. Loads asked for before FinishInitialize
 * has run are only remembered, and it starts them. Just one of the two full-screen kinds can be on
 * screen at a time.
 */
#include "services/Advertising.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/ServiceScheduler.h"

namespace services {
namespace {

enum class Kind { Interstitial, Rewarded };
enum class SlotState { Empty, Loading, Ready, Showing };

// One full-screen advert's life: Empty, Loading, Ready, Showing, then Empty again. A failed load
// goes from Loading back to Empty, and a forced show failure from Ready to Empty, so each loaded
// advert serves one show attempt that gets past ShowRefusal.
struct Slot {
    SlotState state = SlotState::Empty;
    std::string lastFailure;  // retries that fail the same way stay quiet
    bool loadAfterInitialize = false;
    int shown = 0;
};

struct AdsState {
    bool initializing = false;
    bool initialized = false;
    std::string appId;
    std::vector<Advertising::Callback> initCallbacks;
    Slot interstitial;
    Slot rewarded;
    // The caller's wish, kept apart from bannerLoaded: hiding clears only the wish, so a banner
    // already loaded shows again at once without another load.
    bool bannerRequested = false;
    bool bannerLoading = false;
    bool bannerLoaded = false;
    std::string bannerLastFailure;
    bool consentDialogShown = false;
    ConsentStatus consent = ConsentStatus::Unknown;
    std::vector<Advertising::Callback> consentCallbacks;
};

// The reset hook is registered on first use and assigns over the same static object, so references
// obtained from A() stay valid across a reset, though their contents return to the defaults.
AdsState& A() {
    static AdsState state;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Runtime::AddResetHook([] { A() = AdsState{}; });
    }
    return state;
}

const AdvertisingSettings& Settings() { return ServicesSettings::Current().ads; }
Slot& SlotOf(Kind k) { return k == Kind::Interstitial ? A().interstitial : A().rewarded; }
const char* NameOf(Kind k) { return k == Kind::Interstitial ? "interstitial" : "rewarded advert"; }

// Why a load finds nothing, if it does not.
std::optional<std::string> LoadFailure() {
    // The order decides which reason is reported: with failToLoad set and no network, the answer
    // is "load error".
    if (Settings().failToLoad) return "load error";
    if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable)
        return "no internet connection";
    if (!Settings().fill) return "no fill";
    return std::nullopt;
}

void StartLoad(Kind k);

void ReportLoadFailure(const std::string& what, const std::string& why, std::string& lastFailure) {
    // Compares with the previous reason only: "no fill" three times running warns once, but "no
    // fill", "load error", "no fill" warns three times. A successful load clears the reason, so
    // the next failure is logged again.
    if (why != lastFailure) engine::LogWarning("Advertising: " + what + " did not load: " + why);
    lastFailure = why;
}

// Without autoLoad, or with a delay of zero or less, nothing is queued and the next attempt must
// come from a caller.
void RetryLater(std::function<void()> load) {
    const float retry = Settings().retryDelaySeconds;
    if (Settings().autoLoad && retry > 0) ServiceScheduler::After(retry, std::move(load));
}

void FinishLoad(Kind k) {
    Slot& slot = SlotOf(k);
    // Only a slot still Loading may finish. A reset empties the slot, and a finish step arriving
    // after that must not make an advert ready.
    if (slot.state != SlotState::Loading) return;
    if (auto why = LoadFailure()) {
        slot.state = SlotState::Empty;
        ReportLoadFailure(NameOf(k), *why, slot.lastFailure);
        RetryLater([k] { StartLoad(k); });
        return;
    }
    slot.state = SlotState::Ready;
    slot.lastFailure.clear();
    engine::Log(std::string("Advertising: ") + NameOf(k) + " ready");
}

// Safe to call repeatedly: a slot that is Loading, Ready or Showing is left alone, so a retry that
// fires after a caller has already started a load does not start a second one.
void StartLoad(Kind k) {
    Slot& slot = SlotOf(k);
    if (!A().initialized) {
        slot.loadAfterInitialize = true;
        return;
    }
    if (slot.state != SlotState::Empty) return;
    slot.state = SlotState::Loading;
    ServiceScheduler::After(Settings().loadDelaySeconds, [k] { FinishLoad(k); });
}

void StartBannerLoad();

void FinishBannerLoad() {
    auto& a = A();
    a.bannerLoading = false;
    if (auto why = LoadFailure()) {
        ReportLoadFailure("banner", *why, a.bannerLastFailure);
        RetryLater([] {
            // The wish is checked when the retry fires, so a banner hidden in the meantime stops
            // retrying; ShowBanner starts the loading again.
            if (A().bannerRequested) StartBannerLoad();
        });
        return;
    }
    a.bannerLoaded = true;
    a.bannerLastFailure.clear();
}

void StartBannerLoad() {
    auto& a = A();
    if (!a.initialized || a.bannerLoaded || a.bannerLoading) return;
    a.bannerLoading = true;
    ServiceScheduler::After(Settings().loadDelaySeconds, FinishBannerLoad);
}

void FinishInitialize() {
    auto& a = A();
    a.initializing = false;
    // Must be set before the loads below: StartLoad would otherwise only set loadAfterInitialize,
    // which the loop then clears, and the load would be lost.
    a.initialized = true;
    engine::Log("Advertising: initialised");
    for (Kind k : {Kind::Interstitial, Kind::Rewarded}) {
        Slot& slot = SlotOf(k);
        if (Settings().autoLoad || slot.loadAfterInitialize) StartLoad(k);
        slot.loadAfterInitialize = false;
    }
    if (a.bannerRequested) StartBannerLoad();
    // The list is moved out before it is run, so a callback that calls back into this class cannot
    // change the vector being iterated.
    auto callbacks = std::move(a.initCallbacks);
    a.initCallbacks.clear();
    for (auto& fn : callbacks) fn();
}

std::optional<std::string> ShowRefusal(Kind k) {
    if (!A().initialized) return "not initialised";
    // Tested before readiness, and for both kinds, so asking again for the kind now on screen is
    // also refused with this reason, not with "not ready".
    if (A().interstitial.state == SlotState::Showing || A().rewarded.state == SlotState::Showing)
        return "another advert is on screen";
    if (SlotOf(k).state != SlotState::Ready) return "not ready";
    return std::nullopt;
}

void ReportRefusal(Kind k, const std::string& why, Advertising::FailedCallback onFailed,
                   Advertising::Callback fallback) {
    engine::LogWarning(std::string("Advertising: ") + NameOf(k) + " not shown: " + why);
    // At most one of the two is queued, onFailed first, so the caller does not hear of the same
    // refusal twice. The zero delay keeps the callback out of the caller's own call.
    if (onFailed)
        ServiceScheduler::After(0, [onFailed = std::move(onFailed), why] { onFailed(why); });
    else if (fallback)
        ServiceScheduler::After(0, std::move(fallback));
}

// Shows one advert of kind k; `closed` runs when it leaves the screen.
void Show(Kind k, Advertising::Callback closed, Advertising::FailedCallback onFailed, Advertising::Callback fallback) {
    if (auto why = ShowRefusal(k)) {
        ReportRefusal(k, *why, std::move(onFailed), std::move(fallback));
        return;
    }
    Slot& slot = SlotOf(k);
    if (Settings().failToShow) {
        slot.state = SlotState::Empty;  // a failed show uses the advert up
        // The slot has to be Empty before this call, or StartLoad would return without loading.
        if (Settings().autoLoad) StartLoad(k);
        ReportRefusal(k, "failed to show", std::move(onFailed), std::move(fallback));
        return;
    }
    slot.state = SlotState::Showing;
    // The duration is read now, but autoLoad only when the advert closes. The lambda looks the
    // slot up again by kind and owns the completion callback until then.
    ServiceScheduler::After(Settings().showDurationSeconds, [k, closed = std::move(closed)] {
        Slot& s = SlotOf(k);
        s.state = SlotState::Empty;
        s.shown++;
        // The slot is released and reloading before closed runs, so the callback sees no advert on
        // screen and can show the other kind if it is ready. The same kind would be refused as not
        // ready, being at best Loading.
        if (Settings().autoLoad) StartLoad(k);
        if (closed) closed();
    });
}

}  // namespace

void Advertising::Initialize(std::string appId, Callback onInitialized) {
    auto& a = A();
    if (a.initialized) {
        if (onInitialized) ServiceScheduler::After(0, std::move(onInitialized));
        return;
    }
    // Calls made while initialising join the queue and are answered together by FinishInitialize.
    // Their app id is dropped: the first call's id stays.
    if (onInitialized) a.initCallbacks.push_back(std::move(onInitialized));
    if (a.initializing) return;
    if (appId.empty()) engine::LogWarning("Advertising: initialised without an app id");
    a.appId = std::move(appId);
    a.initializing = true;
    ServiceScheduler::After(Settings().initializeDelaySeconds, FinishInitialize);
}

bool Advertising::IsInitialized() { return A().initialized; }
bool Advertising::IsInitializing() { return A().initializing; }
const std::string& Advertising::AppId() { return A().appId; }

void Advertising::ShowBanner() {
    A().bannerRequested = true;
    StartBannerLoad();
}

void Advertising::HideBanner() { A().bannerRequested = false; }
bool Advertising::IsBannerShown() { return A().bannerRequested && A().bannerLoaded; }

void Advertising::LoadInterstitial() { StartLoad(Kind::Interstitial); }
bool Advertising::IsInterstitialReady() { return A().interstitial.state == SlotState::Ready; }

void Advertising::ShowInterstitial(Callback onClosed, FailedCallback onFailed) {
    // Copied before onClosed is moved, since both the normal close and a refusal without onFailed
    // must be able to run it. Show uses only one of them.
    Callback fallback = onClosed;
    Show(Kind::Interstitial, std::move(onClosed), std::move(onFailed), std::move(fallback));
}

void Advertising::LoadRewarded() { StartLoad(Kind::Rewarded); }
bool Advertising::IsRewardedReady() { return A().rewarded.state == SlotState::Ready; }

void Advertising::ShowRewarded(FinishedCallback onFinished, FailedCallback onFailed) {
    Callback fallback;
    // Wrapped only when onFinished is set: a wrapper around an empty function would itself count
    // as set, pass the checks in Show and ReportRefusal, and throw when called.
    if (onFinished) fallback = [onFinished] { onFinished(false); };
    // The outcome is read as the advert closes, so a test can change it meanwhile.
    Callback closed;
    if (onFinished) closed = [onFinished] { onFinished(Settings().outcome == AdOutcome::WatchedToEnd); };
    Show(Kind::Rewarded, std::move(closed), std::move(onFailed), std::move(fallback));
}

bool Advertising::IsShowingAdvert() {
    return A().interstitial.state == SlotState::Showing || A().rewarded.state == SlotState::Showing;
}

void Advertising::ShowConsentDialog(Callback onDone) {
    auto& a = A();
    if (onDone) a.consentCallbacks.push_back(std::move(onDone));
    if (a.consentDialogShown) return;  // already open: the same close answers both
    a.consentDialogShown = true;
    ServiceScheduler::After(Settings().consentDialogSeconds, [] {
        auto& s = A();
        // The dialog is marked closed and the answer stored before the callbacks run, so they read
        // the new status, and one that opens the dialog again starts a new round with its own
        // callback list.
        s.consentDialogShown = false;
        s.consent = Settings().consentAnswer;
        auto callbacks = std::move(s.consentCallbacks);
        s.consentCallbacks.clear();
        for (auto& fn : callbacks) fn();
    });
}

bool Advertising::IsConsentDialogShown() { return A().consentDialogShown; }
ConsentStatus Advertising::GetConsentStatus() { return A().consent; }
int Advertising::InterstitialsShown() { return A().interstitial.shown; }
int Advertising::RewardedShown() { return A().rewarded.shown; }

}  // namespace services
