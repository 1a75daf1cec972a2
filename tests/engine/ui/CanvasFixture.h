#pragma once
// A fresh runtime with one root canvas, and elements placed on the reference
// screen: what the interface tests build their screens from.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::testing {

inline GameObject* Element(GameObject& parent, const char* name, Vector2 pos, Vector2 size) {
    GameObject* go = parent.CreateChild(name);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return go;
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override { Runtime::Reset(); }
    GameObject* canvas = nullptr;
};

}  // namespace engine::testing
