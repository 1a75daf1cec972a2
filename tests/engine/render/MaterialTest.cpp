/*
 * Checks that material properties can be reached by name or id, that a clone shares no values with
 * its source, and that a renderer swaps its shared material for a private copy the first time
 * material() is called. The renderer tests start with two renderers on one material, so a write
 * through one path shows whether it reached the other renderer. Order matters there, because
 * calling material() itself makes the copy.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

const Color Green{0, 1, 0, 1};
const Color Blue{0, 0, 1, 1};

TEST(MaterialTest, CloneIsIndependentBothWays) {
    auto shared = Material::Create("Grolk");
    shared->SetColor("_Color", Green);
    shared->SetFloat("_ColorMultiplier", 1.5f);
    auto copy = shared->Clone();
    EXPECT_EQ(copy->name(), "Grolk (Instance)");
    EXPECT_EQ(copy->GetColor("_Color"), Green);
    EXPECT_EQ(copy->GetFloat("_ColorMultiplier"), 1.5f);

    // Writes go to both sides after the clone: a changed value and a new property on the copy, a
    // changed number on the source. None may cross over.
    copy->SetColor("_Color", Blue);
    copy->SetInt("_isMetallicMode", 1);
    shared->SetFloat("_ColorMultiplier", 3);
    EXPECT_EQ(shared->GetColor("_Color"), Green);
    EXPECT_FALSE(shared->HasProperty("_isMetallicMode"));
    EXPECT_EQ(copy->GetFloat("_ColorMultiplier"), 1.5f);
}

TEST(MaterialTest, PropertiesByNameAndId) {
    const int colorId = Material::PropertyToID("_EmissionColor");
    EXPECT_EQ(Material::PropertyToID("_EmissionColor"), colorId);
    EXPECT_NE(Material::PropertyToID("_Color"), colorId);
    EXPECT_EQ(Material::PropertyName(colorId), "_EmissionColor");
    EXPECT_EQ(Material::PropertyName(-1), "");

    Material m("Guard");
    m.SetColor(colorId, Blue);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Blue);
    EXPECT_TRUE(m.HasProperty(colorId));
    // The overload without a name writes _Color, which color() reads back.
    m.SetColor(Green);
    EXPECT_EQ(m.GetColor("_Color"), Green);
    EXPECT_EQ(m.color(), Green);
}

TEST(MaterialTest, NumbersAreSharedBetweenIntAndFloat) {
    Material m("M");
    m.SetInt("_isMetallicMode", 1);
    EXPECT_EQ(m.GetFloat("_isMetallicMode"), 1.0f);
    m.SetFloat("_isMetallicMode", 0.6f);
    EXPECT_EQ(m.GetInt("_isMetallicMode"), 1) << "rounded, not truncated";
    m.SetFloat("_isMetallicMode", -2.5f);
    // A half rounds away from zero: -2.5 gives -3, where truncation or rounding to even would give
    // -2.
    EXPECT_EQ(m.GetInt("_isMetallicMode"), -3);
}

TEST(MaterialTest, MissingPropertiesReadAsZeroAndNonFiniteIsRefused) {
    Material m("M");
    EXPECT_FALSE(m.HasProperty("_Glow"));
    EXPECT_EQ(m.GetColor("_Glow"), Color(0, 0, 0, 0));
    EXPECT_EQ(m.GetFloat("_Glow"), 0.0f);
    EXPECT_EQ(m.GetInt("_Glow"), 0);

    m.SetFloat("_Glow", 2);
    m.SetColor("_Tint", Green);
    // Capture starts after the valid writes, so the count of 2 covers just the NaN and the
    // infinite channel. One bad channel refuses the whole colour, so _Tint stays green.
    LogCapture log;
    m.SetFloat("_Glow", std::nanf(""));
    m.SetColor("_Tint", Color(INFINITY, 0, 0, 1));
    EXPECT_EQ(m.GetFloat("_Glow"), 2.0f);
    EXPECT_EQ(m.GetColor("_Tint"), Green);
    EXPECT_EQ(log.Count("refused"), 2);
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        shared = Material::Create("Grolk_LocalPlayer_Mat");
        shared->SetColor(Green);
        a = GameObject::Create("LOD1")->AddComponent<Renderer>();
        b = GameObject::Create("LOD2")->AddComponent<Renderer>();
        a->SetSharedMaterial(shared);
        b->SetSharedMaterial(shared);
    }
    void TearDown() override { Runtime::Reset(); }
    MaterialPtr shared;
    Renderer* a = nullptr;
    Renderer* b = nullptr;
};

TEST_F(RendererTest, SharedMaterialChangesReachEverySharer) {
    shared->SetColor(Blue);
    EXPECT_EQ(a->sharedMaterial()->color(), Blue);
    EXPECT_EQ(b->sharedMaterial()->color(), Blue);
}

TEST_F(RendererTest, MaterialIsAnOwnCopyMadeOnce) {
    EXPECT_FALSE(a->HasOwnCopy());
    MaterialPtr own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_TRUE(a->HasOwnCopy());
    EXPECT_EQ(a->material(), own) << "cloned on first use only";
    EXPECT_EQ(a->sharedMaterial(), own) << "the renderer now draws its copy";

    own->SetColor(Blue);
    EXPECT_EQ(shared->color(), Green);
    EXPECT_EQ(b->sharedMaterial()->color(), Green);
    shared->SetColor(Color::Red());
    EXPECT_EQ(own->color(), Blue) << "the copy no longer follows the shared material";
}

TEST_F(RendererTest, AssigningASharedMaterialAgainDropsTheCopy) {
    a->material()->SetColor(Blue);
    auto other = Material::Create("Grolk_OtherPlayer_Mat");
    a->SetSharedMaterial(other);
    EXPECT_FALSE(a->HasOwnCopy());
    EXPECT_EQ(a->sharedMaterial(), other);
    // This clones again, now from the newly assigned material, as the name shows; the blue copy is
    // not reused.
    EXPECT_EQ(a->material()->name(), "Grolk_OtherPlayer_Mat (Instance)");
}

TEST_F(RendererTest, EverySlotAndAnEmptyRenderer) {
    auto second = Material::Create("Eyes");
    a->sharedMaterials.push_back(second);
    auto own = a->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], shared);
    EXPECT_NE(own[1], second);
    EXPECT_EQ(own[1]->name(), "Eyes (Instance)");
    // The vectors hold pointers, so equality here means the same copies came back, not new ones
    // with equal contents.
    EXPECT_EQ(a->materials(), own);

    auto* bare = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
    EXPECT_EQ(bare->sharedMaterial(), nullptr);
    ASSERT_NE(bare->material(), nullptr);
    // The fallback keeps its plain name, without the (Instance) suffix that the clones above get.
    EXPECT_EQ(bare->material()->name(), "Default-Material");
}

}  // namespace
