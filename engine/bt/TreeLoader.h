#pragma once
// Builds a Tree from its JSON data (format: content/behaviour/README.md).
#include <memory>
#include <string>
#include <string_view>

#include "engine/bt/Tree.h"

namespace engine::bt {

class TreeLoader {
public:
    // Null with error set (naming the place in the data) on any problem: bad JSON,
    // unknown task type, bad setting, undeclared variable, wrong child count.
    static std::unique_ptr<Tree> Parse(std::string_view text, std::string_view source, BehaviorTree& owner,
                                       std::string& error);
    // Deeper nesting than this is refused.
    static constexpr int MaxDepth = 64;
};

}  // namespace engine::bt
