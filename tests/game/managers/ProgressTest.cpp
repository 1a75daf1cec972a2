/*
 * Checks how a player's level, experience, fight counts, name and gold are loaded, changed and
 * written to the save file. A test usually seeds values with SaveFile::Save, then creates the
 * manager, which reads them as it starts, and changes them through its methods. SaveFile::Reload
 * before a read makes the value come from the disk and not from memory. The write counter of
 * SaveStore shows that values which belong together arrive in one write. The remaining tests
 * follow the values into the menu's displays and cover a second manager created beside the first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/save/SaveFile.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/managers/CurrencyManager.h"
#include "game/managers/FightEndProgress.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/menus/MenuManager.h"
#include "game/managers/PlayerDataManager.h"
#include "tests/support/TestFolder.h"

using namespace engine;
using namespace game;

namespace {

class ProgressTest : public ::testing::Test {
protected:
    // The folder's path is set before Reload, so the values left in memory by an earlier test give
    // way to those of the new, empty folder. Swapping the two would reload from the earlier path.
    void SetUp() override {
        dir = FreshTestFolder("sauria-progress");
        Runtime::Reset();
        Application::SetPersistentDataPath(dir.string());
        SaveFile::Reload();
        GlobalVariablesManager::ResetForTests();
    }
    // The objects go first, so none of them is left running when its folder is removed.
    void TearDown() override {
        Runtime::Reset();
        std::filesystem::remove_all(dir);
    }
    // No frame is run here: the component has loaded its values by the time AddComponent returns,
    // and tests read them straight away. Anything to be loaded must therefore be saved before this
    // call.
    PlayerDataManager* NewPlayerData() { return GameObject::Create("PlayerData")->AddComponent<PlayerDataManager>(); }
    CurrencyManager* NewCurrency() {
        auto* c = GameObject::Create("Currency")->AddComponent<CurrencyManager>();
        Runtime::Step();  // loads before its first frame
        return c;
    }
    // Fills in only the three displays these tests read. It runs no frame itself, so the menu's
    // first one comes with the next Step, for example the one inside NewCurrency.
    MenuManager* NewMenu() {
        GameObject* go = GameObject::Create("Menu");
        auto* m = go->AddComponent<MenuManager>();
        m->CurrentPlayerGold = go->CreateChild("Gold")->AddComponent<Text>();
        m->CurrentPlayerLevel = go->CreateChild("Level")->AddComponent<Text>();
        m->CurrentPlayerExpBar = go->CreateChild("ExpBar")->AddComponent<Image>();
        return m;
    }
    std::filesystem::path dir;
};

// Nothing has been saved yet, so these are the values a manager falls back on when a key is
// missing. The level counts from 1, the other numbers from 0.
TEST_F(ProgressTest, FirstRunDefaults) {
    auto* p = NewPlayerData();
    auto* c = NewCurrency();
    EXPECT_EQ(c->GetCurrentPlayerGold(), 0);
    EXPECT_EQ(p->CurrentPlayerLevel, 1);
    EXPECT_FLOAT_EQ(p->CurrentPlayerExp, 0);
    EXPECT_EQ(p->Get_TotalNumberGamesPlayed(), 0);
    EXPECT_EQ(p->Get_TotalNumberGamesWon(), 0);
    EXPECT_EQ(GlobalVariablesManager::PlayerName, "Player");
    EXPECT_FALSE(p->Get_Popup_RateTheGameAlreadyShown());
    EXPECT_FALSE(p->Get_FixUnlockForestSeries_Version1_51_hasBeenApplied());
    EXPECT_FALSE(p->Get_ForestSeriesIsUnlocked());
}

TEST_F(ProgressTest, LevelCheckRaisesAtMostOneLevelPerGrant) {
    struct Case {
        float start, grant;
        int levels;
        float left;
    };
    // A level costs 2500. 2400 + 100 reaches it exactly and leaves 0, and 2400 + 150 leaves 50. A
    // grant of 6000 would pay for two levels but raises only one and keeps 3500, while 2499 is one
    // short and raises none.
    const Case cases[] = {{2400, 100, 1, 0}, {2400, 150, 1, 50}, {0, 6000, 1, 3500}, {0, 2499, 0, 2499}};
    for (const Case& k : cases) {
        SaveFile::Save(PlayerDataManager::Key_CurrentPlayerExp, k.start);
        SaveFile::Save(PlayerDataManager::Key_CurrentPlayerLevel, std::int32_t{3});
        // Removes the manager of the previous case, so that the new one is not a duplicate. The
        // values just saved are kept, as they belong to the save file and not to the objects.
        Runtime::Reset();
        auto* p = NewPlayerData();
        p->AddExp(k.grant);
        EXPECT_EQ(p->CurrentPlayerLevel, 3 + k.levels) << k.start << " + " << k.grant;
        EXPECT_FLOAT_EQ(p->CurrentPlayerExp, k.left);
        SaveFile::Reload();
        // The fallback of -1 is a value no case expects, so a key that never reached the disk
        // fails the check.
        EXPECT_FLOAT_EQ(SaveFile::Load<float>(PlayerDataManager::Key_CurrentPlayerExp, -1), k.left) << "saved at once";
        EXPECT_EQ(SaveFile::Load<std::int32_t>(PlayerDataManager::Key_CurrentPlayerLevel, -1), 3 + k.levels);
    }
    // The surplus of a big grant raises the level again on the next grant, even of 0.
    Runtime::Reset();
    SaveFile::Save(PlayerDataManager::Key_CurrentPlayerExp, 0.0f);
    auto* p = NewPlayerData();
    // 6000 leaves 3500 after the first level. The grant of 0 runs the check again, which takes
    // another 2500 and leaves 1000.
    p->AddExp(6000);
    p->AddExp(0);
    EXPECT_FLOAT_EQ(p->CurrentPlayerExp, 1000);
}

// The counter runs on from test to test, so callers note it beforehand and compare the difference.
long Writes() { return SaveStore::Instance().WriteCount(); }

TEST_F(ProgressTest, ExperienceAndLevelReachTheDiskInOneWrite) {
    SaveFile::Save(PlayerDataManager::Key_CurrentPlayerExp, 2400.0f);
    auto* p = NewPlayerData();
    const long before = Writes();
    // 2400 + 2500 = 4900 is enough for one level and leaves 2400, so this grant changes both
    // values and both have to be in the one write.
    p->AddExp(2500);
    EXPECT_EQ(Writes() - before, 1) << "a kill between two writes would keep the experience and lose the level";
    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load<std::int32_t>(PlayerDataManager::Key_CurrentPlayerLevel, -1), 2);
    EXPECT_FLOAT_EQ(SaveFile::Load<float>(PlayerDataManager::Key_CurrentPlayerExp, -1), 2400);
}

TEST_F(ProgressTest, CountersSaturateAndMemoryMatchesTheDisk) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    SaveFile::Save(PlayerDataManager::Key_CurrentPlayerLevel, top);
    // One point short of a level: the grant of 10 brings 2509 and triggers a rise from the highest
    // level there is. The level must stay at that value, as adding one would overflow.
    SaveFile::Save(PlayerDataManager::Key_CurrentPlayerExp, 2499.0f);
    SaveFile::Save(PlayerDataManager::Key_TotalNumberGamesPlayed, top);
    // One below the limit, so the first win reaches it and the second has to leave it alone. The
    // games played start at the limit itself.
    SaveFile::Save(PlayerDataManager::Key_TotalNumberGamesWon, top - 1);
    auto* p = NewPlayerData();
    p->AddExp(10);
    p->Add_TotalNumberGamesPlayed();
    p->Add_TotalNumberGamesWon();
    p->Add_TotalNumberGamesWon();
    EXPECT_EQ(p->CurrentPlayerLevel, top);
    EXPECT_EQ(p->Get_TotalNumberGamesPlayed(), top);
    EXPECT_EQ(p->Get_TotalNumberGamesWon(), top);
    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load<std::int32_t>(PlayerDataManager::Key_CurrentPlayerLevel, 0), top);
    EXPECT_EQ(SaveFile::Load<std::int32_t>(PlayerDataManager::Key_TotalNumberGamesPlayed, 0), top);
    EXPECT_EQ(SaveFile::Load<std::int32_t>(PlayerDataManager::Key_TotalNumberGamesWon, 0), top);
}

// Each value of the player data has its own floor, 1 for the level and 0 for the rest, applied as
// it is loaded. Gold has none and keeps its -40.
TEST_F(ProgressTest, ValuesBelowTheirFloorLoadAsTheFloor) {
    SaveFile::Save(PlayerDataManager::Key_CurrentPlayerLevel, std::int32_t{-3});
    SaveFile::Save(PlayerDataManager::Key_CurrentPlayerExp, -1e30f);
    SaveFile::Save(PlayerDataManager::Key_TotalNumberGamesPlayed, std::int32_t{-5});
    SaveFile::Save(PlayerDataManager::Key_TotalNumberGamesWon, std::numeric_limits<std::int32_t>::min());
    SaveFile::Save(CurrencyManager::Key_CurrentPlayerGold, std::int32_t{-40});
    auto* p = NewPlayerData();
    EXPECT_EQ(p->CurrentPlayerLevel, 1);
    EXPECT_EQ(p->CurrentPlayerExp, 0.0f);
    EXPECT_EQ(p->Get_TotalNumberGamesPlayed(), 0);
    EXPECT_EQ(p->Get_TotalNumberGamesWon(), 0);
    EXPECT_EQ(NewCurrency()->GetCurrentPlayerGold(), -40) << "a negative balance is possible and kept";
    // Added to the total, either of these would stay there for good, since no later grant turns
    // infinity or NaN back into a usable number.
    p->AddExp(std::numeric_limits<float>::infinity());
    p->AddExp(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p->CurrentPlayerExp, 0.0f) << "a grant that is not a number changes nothing";
}

TEST_F(ProgressTest, TheEndOfAFightIsOneWrite) {
    SaveFile::Save(PlayerDataManager::Key_CurrentPlayerExp, 2000.0f);
    auto* p = NewPlayerData();
    auto* c = NewCurrency();
    long before = Writes();
    // 2000 + 600 = 2600 pays for level 2 and leaves 100. The counts, the level, the experience and
    // the gold belong to two managers, yet all of them go out in a single write.
    EXPECT_TRUE(SaveFightEnd({.played = true, .won = true, .exp = 600, .gold = 120}));
    EXPECT_EQ(Writes() - before, 1);
    EXPECT_EQ(p->Get_TotalNumberGamesPlayed(), 1);
    EXPECT_EQ(p->Get_TotalNumberGamesWon(), 1);
    EXPECT_EQ(p->CurrentPlayerLevel, 2);
    EXPECT_FLOAT_EQ(p->CurrentPlayerExp, 100);
    EXPECT_EQ(c->GetCurrentPlayerGold(), 120);
    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load<std::int32_t>(PlayerDataManager::Key_TotalNumberGamesPlayed, 0), 1);
    EXPECT_EQ(SaveFile::Load<std::int32_t>(PlayerDataManager::Key_TotalNumberGamesWon, 0), 1);
    EXPECT_EQ(SaveFile::Load<std::int32_t>(PlayerDataManager::Key_CurrentPlayerLevel, 0), 2);
    EXPECT_FLOAT_EQ(SaveFile::Load<float>(PlayerDataManager::Key_CurrentPlayerExp, 0), 100);
    EXPECT_EQ(SaveFile::Load<std::int32_t>(CurrencyManager::Key_CurrentPlayerGold, 0), 120);

    // A lost fight counts as played only; other savers join the same write inside a batch.
    before = Writes();
    {
        // The batch holds writes back until it goes out of scope, which is why it has a block of
        // its own: the counter is read after the closing brace. The write made by SaveFightEnd and
        // the plain Save inside it merge into one.
        SaveFile::Batch batch;
        EXPECT_TRUE(SaveFightEnd({.played = true, .won = false, .exp = 50, .gold = 30}));
        SaveFile::Save("Dictionary_Challenges_Play10Battles", std::map<std::int32_t, std::int32_t>{{0, 2}});
    }
    EXPECT_EQ(Writes() - before, 1);
    EXPECT_EQ(p->Get_TotalNumberGamesPlayed(), 2);
    EXPECT_EQ(p->Get_TotalNumberGamesWon(), 1);
    // 120 from the first fight and 30 from this one: a lost fight still pays its gold.
    EXPECT_EQ(c->GetCurrentPlayerGold(), 150);

    // Without the managers nothing is changed and nothing breaks.
    Runtime::Reset();
    // The reset has removed both managers. The call must cope with their absence and still report
    // success.
    EXPECT_TRUE(SaveFightEnd({.played = true, .won = true, .exp = 50, .gold = 30}));
}

TEST_F(ProgressTest, ProgressSurvivesARestart) {
    auto* p = NewPlayerData();
    p->Add_TotalNumberGamesPlayed();
    p->Add_TotalNumberGamesPlayed();
    p->Add_TotalNumberGamesWon();
    p->SetToTrue_ForestSeriesIsUnlocked();
    p->SetToTrue_Popup_RateTheGameAlreadyShown();
    GlobalVariablesManager::SetPlayerName("Rex");
    // Setting the name changes the global variable; this call is what puts it into the save file.
    p->SaveNewPlayerName();
    NewCurrency()->AddGold(250);

    // Together these three calls stand in for a restart: the objects go, the save file is read
    // again and the globals return to their defaults. Without the last one the name could be a
    // leftover in memory instead of a loaded value.
    Runtime::Reset();
    SaveFile::Reload();
    GlobalVariablesManager::ResetForTests();
    auto* q = NewPlayerData();
    EXPECT_EQ(q->Get_TotalNumberGamesPlayed(), 2);
    EXPECT_EQ(q->Get_TotalNumberGamesWon(), 1);
    EXPECT_TRUE(q->Get_ForestSeriesIsUnlocked());
    EXPECT_TRUE(q->Get_Popup_RateTheGameAlreadyShown());
    EXPECT_EQ(GlobalVariablesManager::PlayerName, "Rex");
    EXPECT_EQ(NewCurrency()->GetCurrentPlayerGold(), 250);
}

TEST_F(ProgressTest, PlayerNameIsCappedAndCleaned) {
    struct Case {
        std::string in, out;
    };
    // Control characters are removed without a space in their place, so the words on either side
    // of them close up to "Rexthe". A name with nothing left to show becomes "Player", and 40
    // letters are cut to 24.
    const Case cases[] = {
        {"", "Player"},
        {"   ", "Player"},
        {"Rex\n\tthe\x01 King", "Rexthe King"},
        {std::string(40, 'a'), std::string(24, 'a')},
        {"T\xC3\xA9o", "T\xC3\xA9o"},  // UTF-8 kept whole
        {"\xF0\x9F\xA6\x96 Rex", "\xF0\x9F\xA6\x96 Rex"},
        // Broken UTF-8 is dropped byte by byte, never passed on.
        {"R\xC3\x28x", "R(x"},                             // a lead byte without its continuation
        {"R\xC0\xAFx", "Rx"},                              // overlong '/'
        {"R\xE0\x80\xAFx", "Rx"},                          // overlong, three bytes
        {"R\xED\xA0\x80x", "Rx"},                          // a surrogate
        {"R\xF4\x90\x80\x80x", "Rx"},                      // past U+10FFFF
        {"R\xF8\x88\x80\x80\x80x", "Rx"},                  // five-byte form
        {"R\x80\xBFx", "Rx"},                              // stray continuation bytes
        {"Rex\xE2\x82", "Rex"},                            // cut short at the end
        {"R\xC2\x85x\xC2\x9Fy\xC2\xA0z", "Rxy\xC2\xA0z"},  // C1 controls out, no-break space kept
        {"\xFF\xFE", "Player"},
    };
    for (const Case& c : cases) {
        const std::string cleaned = PlayerDataManager::SanitizePlayerName(c.in);
        EXPECT_EQ(cleaned, c.out) << ::testing::PrintToString(c.in);
        // The JSON library throws when it has to write a string that is not valid UTF-8, which
        // makes dump() an independent check of the cleaned name.
        EXPECT_NO_THROW((void)nlohmann::json(cleaned).dump()) << "valid UTF-8: " << ::testing::PrintToString(c.in);
    }
    // 0xE9 opens a three-byte character, but no continuation byte follows any of them. All 30 are
    // dropped, and the empty rest falls back to the default name.
    EXPECT_EQ(PlayerDataManager::SanitizePlayerName(std::string(30, '\xE9')), "Player");
    std::string many;
    // Thirty characters of three bytes each. The cap keeps 24 of them, so 72 bytes are expected; a
    // cap in bytes would have stopped at the eighth.
    for (int i = 0; i < 30; ++i) many += "\xE2\x82\xAC";
    EXPECT_EQ(PlayerDataManager::SanitizePlayerName(many).size(), 24u * 3) << "capped in characters, not bytes";
    // A name already in the file is cleaned on loading too, so a bad one saved earlier cannot
    // reach the global variable.
    SaveFile::Save(PlayerDataManager::Key_PlayerName, std::string("\n\n"));
    NewPlayerData();
    EXPECT_EQ(GlobalVariablesManager::PlayerName, "Player");
}

TEST_F(ProgressTest, GoldChangesSaveAtOnceAndSaturate) {
    auto* c = NewCurrency();
    c->AddGold(100);
    // 100 - 300 = -200: spending does not check the balance, so a caller that must not overdraw
    // has to compare first.
    c->SpendGold(300);
    EXPECT_EQ(c->GetCurrentPlayerGold(), -200) << "a negative balance is kept; callers test first";
    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load<std::int32_t>(CurrencyManager::Key_CurrentPlayerGold, 0), -200);
    // Starting from -200, the first grant still fits and the second is the one that would
    // overflow, so two are needed to reach the upper limit.
    c->AddGold(std::numeric_limits<std::int32_t>::max());
    c->AddGold(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(c->GetCurrentPlayerGold(), std::numeric_limits<std::int32_t>::max());
    // It takes three steps to reach the lower limit: the first brings the balance to 0, the second
    // to -2147483647, and the third would go past the smallest value and stops there.
    c->SpendGold(std::numeric_limits<std::int32_t>::max());
    c->SpendGold(std::numeric_limits<std::int32_t>::max());
    c->SpendGold(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(c->GetCurrentPlayerGold(), std::numeric_limits<std::int32_t>::min());
}

TEST_F(ProgressTest, DisplaysRefreshOnlyInMenuAndLobby) {
    // The menu is created before the managers, so the refresh they make at start-up finds displays
    // to write to.
    auto* menu = NewMenu();
    auto* c = NewCurrency();
    auto* p = NewPlayerData();
    EXPECT_EQ(menu->CurrentPlayerGold->text(), "00000") << "start-up refresh";
    // The gold and the experience do change in this state; only the displays are left as they
    // were.
    GlobalVariablesManager::SetCurrentGameState(GameState::VS_AI_EndGame);
    c->AddGold(320);
    p->AddExp(1250);
    EXPECT_EQ(menu->CurrentPlayerGold->text(), "00000");
    GlobalVariablesManager::SetCurrentGameState(GameState::Menu);
    // A grant of 0 changes no value but still refreshes, which brings the displays up to the 320
    // gold and 1250 experience earned meanwhile. The bar shows 1250 / 2500 = 0.5.
    c->AddGold(0);
    p->AddExp(0);
    EXPECT_EQ(menu->CurrentPlayerGold->text(), "00320");
    EXPECT_EQ(menu->CurrentPlayerLevel->text(), "01");
    EXPECT_FLOAT_EQ(menu->CurrentPlayerExpBar->fillAmount(), 0.5f);
    GlobalVariablesManager::SetCurrentGameState(GameState::LobbyMultiplayer);
    // 320 + 123456 = 123776, shown at once because the lobby refreshes as the menu does.
    c->AddGold(123456);
    EXPECT_EQ(menu->CurrentPlayerGold->text(), "123776");
}

TEST_F(ProgressTest, GoldShowsFiveDigitsAfterItsSign) {
    auto* menu = NewMenu();
    // The zeros pad the digits and not the whole text, so a minus sign comes on top of the five.
    // Longer numbers are shown in full. The smallest value is listed because its positive
    // counterpart does not fit in 32 bits, so simply negating it would overflow.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "00000"},
        {5, "00005"},
        {123456, "123456"},
        {-5, "-00005"},
        {-320, "-00320"},
        {-123456, "-123456"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    };
    for (const auto& [gold, shown] : cases) {
        menu->SetCurrentPlayerGold(gold);
        EXPECT_EQ(menu->CurrentPlayerGold->text(), shown) << gold;
    }
}

TEST_F(ProgressTest, DuplicatePlayerDataStillLoadsThenGoes) {
    auto* first = NewPlayerData();
    // Saved after the first manager has loaded, so the 7 can only come from a load made by the
    // second one.
    SaveFile::Save(PlayerDataManager::Key_TotalNumberGamesWon, std::int32_t{7});
    auto* dup = NewPlayerData();
    EXPECT_EQ(dup->Get_TotalNumberGamesWon(), 7) << "the duplicate loads before it goes";
    EXPECT_EQ(PlayerDataManager::instance.Get(), first);
    // The reference turns false once its object is destroyed, whereas the plain pointer would
    // dangle after the step. The duplicate lasts until that step, which is why it could still be
    // read above.
    Ref<PlayerDataManager> rd(dup);
    Runtime::Step();
    EXPECT_FALSE(rd);
}

}  // namespace
