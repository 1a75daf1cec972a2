#pragma once
// One mission's button in a series' list: its lock, its selection highlight and, once
// won, its completed picture. A locked button's click is ignored.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class Button_Mission : public engine::Component {
public:
    engine::Ref<engine::Button> Button;      // looked up on its own object when unset
    engine::Ref<engine::Image> ImageSprite;  // looked up on its own object when unset
    std::string SpriteCompleted;
    engine::Ref<engine::GameObject> LockGo;
    engine::Ref<engine::GameObject> SelectionGo;
    std::int32_t MissionNumber = 0;  // from 1, unique within a series
    bool isLocked = false;
    // What a click selects (the match manager's OnClick_Button_Mission); template data.
    std::function<void(std::int32_t)> onSelected;

    void Awake() override;
    void SetIsLocked(bool locked);
    void SetIsSelected(bool isSelected);
    void SetIsCompleted();
    std::int32_t GetMissionNumber() const { return MissionNumber; }
    void OnClick_Button_Mission();

private:
    engine::Button* FindButton();
};

}  // namespace game
