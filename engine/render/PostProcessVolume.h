#pragma once
// Post-processing for the whole scene: while one is enabled on an active object, the
// renderer grades the picture and darkens its corners. The options switch theirs
// (`GlobalVolume`) on for the higher graphics levels.
#include "engine/core/Component.h"

namespace engine {

class PostProcessVolume : public Component {
public:
    float weight = 1;  // how strongly it applies, 0..1
};

}  // namespace engine
