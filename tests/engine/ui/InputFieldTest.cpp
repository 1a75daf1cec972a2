/*
 * Checks how a text field caps its text, stores it and tells listeners about it. The fixture puts
 * a new field on a reset runtime and records in ended what the end-edit event delivers, so a test
 * can compare the stored text with what was heard. The cap is tested through the field and also
 * through the static functions that cut and count characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"

using namespace engine;

namespace {

class InputFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        field = GameObject::Create("InputField_PlayerName")->AddComponent<InputField>();
        field->onEndEdit().AddListener([this](const std::string& s) { ended.push_back(s); });
    }
    void TearDown() override { Runtime::Reset(); }
    InputField* field = nullptr;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, CharacterLimitAppliesOnEverySet) {
    field->SetText("Tyrannosaurus");
    field->SetCharacterLimit(5);
    EXPECT_EQ(field->text(), "Tyran") << "lowering the limit cuts the present text";
    field->SetText("Velociraptor");
    EXPECT_EQ(field->text(), "Veloc");
    // A limit of 0 means no limit. The text is set again because lifting the limit cannot bring
    // back letters already cut.
    field->SetCharacterLimit(0);
    field->SetText("Velociraptor");
    EXPECT_EQ(field->text(), "Velociraptor");
}

TEST_F(InputFieldTest, LimitCountsCharactersNotBytes) {
    struct Case {
        std::string in;
        int limit;
        std::string out;
    };
    // The Thai and Korean characters take three bytes and the accented e takes two, so a cut by
    // bytes would split them. With limit 2 the last case keeps three bytes: h and the two of its
    // second character.
    const std::vector<Case> cases = {
        {"abc", 5, "abc"},
        {"\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA", 2, "\xE0\xB8\xAA\xE0\xB8\xA7"},  // Thai
        {"\xEA\xB3\xB5\xEB\xA3\xA1\xEC\x99\x95", 1, "\xEA\xB3\xB5"},                          // Korean
        {"h\xC3\xA9llo", 2, "h\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputField::CapCharacters(c.in, c.limit), c.out) << c.in;
        EXPECT_LE(InputField::CountCharacters(InputField::CapCharacters(c.in, c.limit)), c.limit);
    }
}

TEST_F(InputFieldTest, SubmitSetsCappedTextAndEndsTheEditOnce) {
    field->SetCharacterLimit(6);
    std::vector<std::string> changed;
    field->onValueChanged().AddListener([&](const std::string& s) { changed.push_back(s); });

    EXPECT_TRUE(field->SubmitText("Spinosaurus\n"));
    // The cap comes before the events, so both listeners get the six stored letters, not the
    // eleven submitted.
    EXPECT_EQ(field->text(), "Spinos");
    EXPECT_EQ(ended, (std::vector<std::string>{"Spinos"}));
    EXPECT_EQ(changed, (std::vector<std::string>{"Spinos"}));

    EXPECT_TRUE(field->SubmitText("Spinos"));
    EXPECT_EQ(ended.size(), 2u) << "confirming the same text still ends the edit";
    EXPECT_EQ(changed.size(), 1u) << "but changes nothing";
}

TEST_F(InputFieldTest, SubmitIsRefusedWhereThePlayerCouldNotType) {
    field->SetInteractable(false);
    EXPECT_FALSE(field->SubmitText("Rex"));
    field->SetInteractable(true);
    // The field's own flag is on again here, so this refusal comes from the group alone.
    field->gameObject().AddComponent<CanvasGroup>()->SetInteractable(false);
    EXPECT_FALSE(field->SubmitText("Rex"));
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(field->text(), "");
}

}  // namespace
