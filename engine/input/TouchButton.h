#pragma once
// An on-screen button with press and release listeners, show/hide and a
// cooldown display. A button ignores presses while hidden, disabled or inactive,
// and - when useCooldown is set - while it shows a cooldown.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/ui/PointerHandler.h"

namespace engine {

class TouchButton : public PointerHandler {
public:
    // The cooldown option: presses are ignored while a cooldown shows.
    bool useCooldown = false;

    // Listeners run in the order they were added; the ids are for RemoveListener.
    int AddPressListener(std::function<void()> fn);
    int AddReleaseListener(std::function<void()> fn);
    void RemoveListener(int id);
    void RemoveAllListeners();

    // Returns whether the press was taken (the listeners ran). A second press
    // without a release in between is ignored.
    bool Press();
    // Runs the release listeners when the button is down.
    void Release();
    // Press and release at once; returns whether the press was taken.
    bool Tap();
    bool isPressed() const { return pressed_; }
    bool IsPressable() const;

    void Show();
    // Also releases a held press.
    void Hide();
    bool isShown() const { return shown_; }
    bool IsShownOnScreen() const override { return shown_; }
    // A finger reaches it while shown; a cooldown then ignores the press, as it would any.
    bool TakesPointer() const override { return shown_ && isActiveAndEnabled(); }

    // Shows timeLeft (counting down on game time) out of total; 0 or less clears.
    void ShowCooldown(float timeLeft, float total);
    void ClearCooldown();
    float CooldownRemaining() const { return cooldownLeft_; }
    float CooldownTotal() const { return cooldownTotal_; }
    // Share of the cooldown left, 0..1, for the display's fill.
    float CooldownFraction() const;
    bool IsCoolingDown() const { return cooldownLeft_ > 0; }

    // The first enabled one on an active object of that name; null when none.
    static TouchButton* Find(std::string_view name);
    static std::vector<TouchButton*> All();
    // Counts every cooldown down by dt (touch controls system, EarlyUpdate).
    static void AdvanceCooldowns(float dt);

    ~TouchButton() override;
    void Awake() override;
    // A button that goes away while held is released (silently when destroyed).
    void OnDisable() override;

private:
    struct Listener {
        int id;
        bool release;
        bool removed = false;
        std::function<void()> fn;
    };
    int Add(std::function<void()> fn, bool release);
    void Notify(bool release);
    // Joins the buttons AdvanceCooldowns counts down: awake, with a cooldown showing.
    void TrackCooldown();

    std::vector<std::shared_ptr<Listener>> listeners_;
    int nextListenerId_ = 1;
    bool pressed_ = false;
    bool shown_ = true;
    float cooldownLeft_ = 0;
    float cooldownTotal_ = 0;
    bool awake_ = false;
    bool cooling_ = false;  // in the counted-down list
};

}  // namespace engine
