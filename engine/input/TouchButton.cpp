/*
 * Keeps the pressed state, listeners and cooldown display of an on-screen button. Press and
 * Release flip the state and then notify listeners; Tap, Hide and disabling go through the same
 * pair. Awake puts the button in the registry that lookups use. Buttons with time left also sit in
 * one shared list, which AdvanceCooldowns counts down and thins out.
 */
#include "engine/input/TouchButton.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/ControlRegistry.h"
#include "engine/input/TouchControls.h"

namespace engine {

using Registry = detail::ControlRegistry<TouchButton>;

namespace {
// Awake buttons with a cooldown showing, the only ones a frame has to count down.
std::vector<TouchButton*>& Cooling() {
    static std::vector<TouchButton*> list;
    return list;
}
}  // namespace

TouchButton::~TouchButton() {
    // The shared list holds raw pointers, so a button destroyed during its cooldown must take
    // itself out.
    if (cooling_) std::erase(Cooling(), this);
}

// A cooldown set before Awake is kept and picked up there. The cooling_ flag prevents a second
// listing, which would count the time down twice as fast.
void TouchButton::TrackCooldown() {
    if (!awake_ || cooling_ || !(cooldownLeft_ > 0)) return;
    cooling_ = true;
    Cooling().push_back(this);
}

int TouchButton::AddPressListener(std::function<void()> fn) { return Add(std::move(fn), false); }
int TouchButton::AddReleaseListener(std::function<void()> fn) { return Add(std::move(fn), true); }

// Press and release listeners share one list and one id sequence, so RemoveListener serves both.
// An empty function is not added and yields 0.
int TouchButton::Add(std::function<void()> fn, bool release) {
    if (!fn) return 0;
    auto l = std::make_shared<Listener>();
    l->id = nextListenerId_++;
    l->release = release;
    l->fn = std::move(fn);
    listeners_.push_back(std::move(l));
    return listeners_.back()->id;
}

// The removed flag reaches a Notify in progress, whose snapshot still holds the listener after the
// erase.
void TouchButton::RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if ((*it)->id == id) {
            (*it)->removed = true;
            listeners_.erase(it);
            return;
        }
}

void TouchButton::RemoveAllListeners() {
    for (auto& l : listeners_) l->removed = true;
    listeners_.clear();
}

// Listeners may add or remove listeners while this runs: those present at the
// start run unless removed meanwhile.
void TouchButton::Notify(bool release) {
    auto snapshot = listeners_;
    for (auto& l : snapshot) {
        if (l->removed || l->release != release) continue;
        try {
            l->fn();
        } catch (const std::exception& e) {
            LogError("input: a listener of \"" + name() + "\" failed: " + e.what());
        } catch (...) {
            LogError("input: a listener of \"" + name() + "\" failed");
        }
    }
}

bool TouchButton::IsPressable() const { return shown_ && isActiveAndEnabled() && !(useCooldown && IsCoolingDown()); }

bool TouchButton::Press() {
    if (pressed_ || !IsPressable()) return false;
    // Set before notifying, so a listener that calls Press again gets false instead of recursing.
    pressed_ = true;
    Notify(false);
    return true;
}

// Does not ask whether the button is pressable: one hidden or cooling down while held still
// reports its release.
void TouchButton::Release() {
    if (!pressed_) return;
    pressed_ = false;
    Notify(true);
}

bool TouchButton::Tap() {
    if (!Press()) return false;
    Release();
    return true;
}

void TouchButton::Show() { shown_ = true; }

void TouchButton::Hide() {
    // Comes before the release, so that a release listener cannot press the hidden button again.
    shown_ = false;
    Release();
}

void TouchButton::ShowCooldown(float timeLeft, float total) {
    if (!std::isfinite(timeLeft) || !std::isfinite(total)) {
        LogWarning("input: non-finite cooldown on \"" + name() + "\"; cleared");
        ClearCooldown();
        return;
    }
    cooldownLeft_ = std::max(timeLeft, 0.0f);
    cooldownTotal_ = std::max(total, 0.0f);
    TrackCooldown();
}

void TouchButton::ClearCooldown() { cooldownLeft_ = 0; }

// With 3 of 4 seconds left this is 0.75; time left with a total of 0 counts as full.
float TouchButton::CooldownFraction() const {
    if (cooldownLeft_ <= 0) return 0;
    if (cooldownTotal_ <= 0) return 1;
    return std::clamp(cooldownLeft_ / cooldownTotal_, 0.0f, 1.0f);
}

TouchButton* TouchButton::Find(std::string_view name) { return Registry::Find(name); }
std::vector<TouchButton*> TouchButton::All() { return Registry::All(); }

void TouchButton::AdvanceCooldowns(float dt) {
    // Each button counts on its own, so the order does not matter.
    std::erase_if(Cooling(), [dt](TouchButton* b) {
        if (b->IsAlive() && b->cooldownLeft_ > 0) {
            b->cooldownLeft_ -= dt;
            if (b->cooldownLeft_ < 1e-5f) b->cooldownLeft_ = 0;  // float steps must not leave a sliver
        }
        if (b->IsAlive() && b->cooldownLeft_ > 0) return false;
        // Lets a later ShowCooldown list the button again.
        b->cooling_ = false;
        return true;
    });
}

void TouchButton::Awake() {
    TouchControls::RegisterScriptActions();
    Registry::Add(*this);
    // Must precede TrackCooldown, which ignores buttons not yet awake.
    awake_ = true;
    TrackCooldown();
}

void TouchButton::OnDisable() {
    if (!pressed_) return;
    if (pendingDestroy() || gameObject().pendingDestroy()) {
        pressed_ = false;  // nobody is left to tell
        return;
    }
    Release();
}

}  // namespace engine
