/*
 * Checks that the registered item templates fit the enumerations and the manager built from them.
 * Each hat and necklace reference is compared with its content key, loaded, instantiated and
 * searched for a renderer, and the shared fighter materials are checked for identity and for their
 * defaults after a runtime reset.
 */
#include "ItemsFixture.h"
#include "engine/render/Renderer.h"

using namespace engine;
using namespace game;
using itemstest::ItemsFixture;

namespace {

class ItemTemplates : public ItemsFixture {};

// Every hat and necklace value has a model that can be loaded and drawn, and the
// manager's template points at it.
TEST_F(ItemTemplates, EveryHatAndNecklaceHasADrawableModel) {
    CustomisationManager* m = NewManager();
    // A failed ASSERT leaves only this lambda, so the loops below still go on to the remaining
    // values. The value's name is added to the messages to tell which one failed.
    auto check = [&](const std::string& key, AssetReference* ref, const char* value) {
        ASSERT_NE(ref, nullptr) << value;
        EXPECT_EQ(ref->Key(), key) << value;
        ASSERT_TRUE(Assets::IsRegistered(key)) << value;
        AssetHandle h = Assets::LoadAsync(*ref);
        Runtime::Step();
        ASSERT_TRUE(h.IsDone() && !h.Failed()) << value;
        GameObject* model = Instantiate(h.TemplateName());
        ASSERT_NE(model, nullptr) << value;
        EXPECT_FALSE(model->GetComponentsInChildren<Renderer>().empty()) << value;
        Assets::Release(h);
    };
    // Starts at 1 because 0 is None, which has no model and is checked separately below.
    for (int v = 1; v < Item_HatCount; ++v) {
        auto hat = static_cast<Item_Hat>(v);
        check(content::ItemAssetKey(hat), m->ModelReference(hat), ToString(hat));
    }
    for (int v = 1; v < Item_NecklaceCount; ++v) {
        auto necklace = static_cast<Item_Necklace>(v);
        check(content::ItemAssetKey(necklace), m->ModelReference(necklace), ToString(necklace));
    }
    EXPECT_EQ(m->ModelReference(Item_Hat::None), nullptr);
    EXPECT_EQ(m->ModelReference(Item_Necklace::None), nullptr);
    EXPECT_EQ(content::ItemAssetKey(Item_Hat::None), "");
}

TEST_F(ItemTemplates, TheManagerDrawsBothSidesWithTheSharedMaterials) {
    CustomisationManager* m = NewManager();
    EXPECT_EQ(m->Grolk_LocalPlayer_Mat, content::GrolkMaterial(false));
    EXPECT_EQ(m->Grolk_OtherPlayer_Mat, content::GrolkMaterial(true));
    EXPECT_NE(m->Grolk_LocalPlayer_Mat, m->Grolk_OtherPlayer_Mat);
    EXPECT_EQ(m->CustomisationItemsList_Colors.size(), static_cast<size_t>(Item_ColorCount));

    // A run's colours do not leak into the next one.
    ASSERT_TRUE(Run(m->LoadItemPlayers(Item_Type::Item_Color, true, Item_Color::Gold, Item_Hat::None, nullptr,
                                       Item_Necklace::None, nullptr)));
    EXPECT_FLOAT_EQ(content::GrolkMaterial(true)->GetFloat("_isMetallicMode"), 1);
    // The materials are shared objects that outlive a manager, so the reset has to undo what Gold
    // wrote: the metallic value goes from 1 back to 0.
    Runtime::Reset();
    EXPECT_EQ(content::GrolkMaterial(true)->GetColor("_Color"), Color::White());
    EXPECT_FLOAT_EQ(content::GrolkMaterial(true)->GetFloat("_ColorMultiplier"), 1);
    EXPECT_FLOAT_EQ(content::GrolkMaterial(true)->GetFloat("_isMetallicMode"), 0);
}

}  // namespace
