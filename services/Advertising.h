#pragma once
// Stand-in for the mobile advertising client: initialisation, a top banner,
// interstitial and rewarded adverts with readiness, and the built-in consent
// dialog. Fill, delays, outcomes and failures come from
// ServicesSettings::Current().ads, read when each step happens.
//
// Every callback arrives later on the main loop (ServiceScheduler), never
// inside the call that asked for it, a zero delay included. Each show ends in
// exactly one callback: the completion one, or onFailed when given. When a show
// is refused (not initialised, not ready, another advert on screen, forced
// failure) and no onFailed was given, the completion callback runs instead
// (onClosed, or onFinished(false)) so that a flow waiting on it goes on.
//
// Initialisation reports success after its delay with or without a network;
// adverts need a network to load. With autoLoad, both kinds load after
// initialising and again after each show, and a failed load retries.
#include <functional>
#include <string>

#include "services/ServicesSettings.h"

namespace services {

class Advertising {
public:
    using Callback = std::function<void()>;
    using FinishedCallback = std::function<void(bool watchedToEnd)>;
    using FailedCallback = std::function<void(const std::string& reason)>;

    static void Initialize(std::string appId, Callback onInitialized = {});
    static bool IsInitialized();
    static bool IsInitializing();
    static const std::string& AppId();

    // At the top of the screen, adaptive size. Shown once initialised and loaded.
    static void ShowBanner();
    static void HideBanner();
    static bool IsBannerShown();

    static void LoadInterstitial();
    static bool IsInterstitialReady();
    static void ShowInterstitial(Callback onClosed, FailedCallback onFailed = {});

    static void LoadRewarded();
    static bool IsRewardedReady();
    // onFinished(true) only when the advert was watched to the end.
    static void ShowRewarded(FinishedCallback onFinished, FailedCallback onFailed = {});

    static bool IsShowingAdvert();

    // The client's own consent dialog; onDone once it has closed.
    static void ShowConsentDialog(Callback onDone);
    static bool IsConsentDialogShown();
    static ConsentStatus GetConsentStatus();

    // Adverts that finished on screen (for tests and logs).
    static int InterstitialsShown();
    static int RewardedShown();
};

}  // namespace services
