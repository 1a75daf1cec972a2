// A behaviour tree as data, with the game's own tasks registered.
#include <cstdint>

#include "FuzzInput.h"
#include "content/Content.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace {
// Created once at start-up and reused: each input is loaded into this same component.
engine::BehaviorTree* tree = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::QuietLog();
    // Must come before the first load, so that trees can name the game's tasks.
    content::RegisterAll();
    tree = engine::GameObject::Create("Raptor")->AddComponent<engine::BehaviorTree>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tree->LoadFromString(fuzzgame::Text(data, size), "fuzz.json");
    return 0;
}
