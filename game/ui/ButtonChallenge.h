#pragma once
// One challenge's entry in the challenges list: its two counts ("3/10") with their bars
// and its play button.
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/state/GlobalVariablesManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class ButtonChallenge : public engine::Component {
public:
    static constexpr std::int32_t Goal = 10;

    engine::Ref<engine::Text> ProgressChallenge_Play10_CountText;
    engine::Ref<engine::Text> ProgressChallenge_Win10_CountText;
    engine::Ref<engine::Image> ProgressChallenge_Play10_FillAmount;
    engine::Ref<engine::Image> ProgressChallenge_Win10_FillAmount;
    Challenges Challenge = Challenges::Challenge_None;
    // What the play button starts (the match manager's PLAY_Challenge); template data.
    std::function<void(Challenges)> onPlay;

    void ResetProgress();
    void SetProgress_Play10_FillAmount(std::int32_t ProgressAmount);
    void SetProgress_Win10_FillAmount(std::int32_t ProgressAmount);
    void OnClick_Button_Play();
    Challenges GetChallenge() const { return Challenge; }
};

}  // namespace game
