/*
 * Shows a challenge's played and won counts as text and as a bar filled towards Goal, and passes
 * the entry's challenge to onPlay on a click.
 */
#include "game/ui/ButtonChallenge.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// Text and bar are optional independently: with one unset, the other is still updated.
void Show(const engine::Ref<engine::Text>& text, const engine::Ref<engine::Image>& bar, std::int32_t amount) {
    // Both casts keep the division fractional: 3 of 10 fills 0.3, where integer division would
    // give 0.
    if (bar) bar->SetFillAmount(static_cast<float>(amount) / static_cast<float>(ButtonChallenge::Goal));
    if (text) text->SetText(std::to_string(amount) + "/" + std::to_string(ButtonChallenge::Goal));
}

}  // namespace

void ButtonChallenge::ResetProgress() {
    Show(ProgressChallenge_Play10_CountText, ProgressChallenge_Play10_FillAmount, 0);
    Show(ProgressChallenge_Win10_CountText, ProgressChallenge_Win10_FillAmount, 0);
}

void ButtonChallenge::SetProgress_Play10_FillAmount(std::int32_t ProgressAmount) {
    Show(ProgressChallenge_Play10_CountText, ProgressChallenge_Play10_FillAmount, ProgressAmount);
}

void ButtonChallenge::SetProgress_Win10_FillAmount(std::int32_t ProgressAmount) {
    Show(ProgressChallenge_Win10_CountText, ProgressChallenge_Win10_FillAmount, ProgressAmount);
}

void ButtonChallenge::OnClick_Button_Play() {
    if (onPlay) onPlay(Challenge);
}

}  // namespace game
