/*
 * Checks term lookup, language choice and change notices, first on a small table in this file and
 * then on the game's real one. Localization is used through static calls, so a loaded table, the
 * chosen language and subscribers would carry over from test to test without Reset. A table has to
 * be loaded before a language can be chosen, and lookups then follow that choice. Most tests load
 * the small table and read the results back through GetTranslation and LogCapture.
 */
#include "engine/localisation/Localization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/localisation/TermTable.h"

namespace {

namespace fs = std::filesystem;
using engine::Localization;

// Two rows have gaps on purpose: Options_GRAPHICS_BALANCED has no French cell, and OnlyEmpty has
// no text in any language. Greeting puts a comma, quotes and a line break into one quoted cell.
const char* kTable =
    "Term,English,Portuguese,French,Hindi,Thai,Indonesian,Korean\n"
    "Interface_LOADING,LOADING...,CARREGANDO...,CHARGEMENT...,लोड हो रहा है...,กำลังโหลด...,MEMUAT...,로딩 중...\n"
    "Options_GRAPHICS_BALANCED,BALANCED,EQUILIBRADO,,संतुलित,สมดุล,SEIMBANG,균형\n"
    "Greeting,\"Hello, \"\"friend\"\"\nwelcome\",Olá,Salut,नमस्ते,สวัสดี,Halo,안녕\n"
    "OnlyEmpty,,,,,,,\n";

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { Localization::Reset(); }
    void TearDown() override { Localization::Reset(); }
    // A failed ASSERT leaves this helper, not the test that called it.
    void LoadTable() { ASSERT_TRUE(Localization::LoadFromString(kTable, "test table")); }
};

TEST_F(LocalizationTest, LooksUpTermsInTheCurrentLanguage) {
    LoadTable();
    EXPECT_EQ(Localization::CurrentLanguage(), "English") << "the first column until told otherwise";
    EXPECT_EQ(Localization::GetTranslation("Interface_LOADING"), "LOADING...");
    EXPECT_EQ(Localization::GetTranslation("Greeting"), "Hello, \"friend\"\nwelcome");
    ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
    EXPECT_EQ(Localization::GetTranslation("Interface_LOADING"), "로딩 중...");
    ASSERT_TRUE(Localization::SetCurrentLanguage("Hindi"));
    EXPECT_EQ(Localization::GetTranslation("Greeting"), "नमस्ते");
    EXPECT_EQ(Localization::Languages(),
              (std::vector<std::string>{"English", "Portuguese", "French", "Hindi", "Thai", "Indonesian", "Korean"}));
}

TEST_F(LocalizationTest, AnEmptyCellFallsBackToEnglishThenToTheTerm) {
    LoadTable();
    Localization::SetCurrentLanguage("French");
    // The French cell is empty, so the English text is used. OnlyEmpty has no English either, so
    // the lookup ends at the term itself.
    EXPECT_EQ(Localization::GetTranslation("Options_GRAPHICS_BALANCED"), "BALANCED");
    EXPECT_EQ(Localization::GetTranslation("OnlyEmpty"), "OnlyEmpty");
}

TEST_F(LocalizationTest, AMissingTermReturnsTheTermAndIsLoggedOnce) {
    LoadTable();
    engine::LogCapture log;
    // The log line is remembered per term: three lookups of this one give one line, and another
    // missing term still gets its own.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Localization::GetTranslation("Interface_NOT_THERE"), "Interface_NOT_THERE");
    EXPECT_EQ(Localization::GetTranslation("Other_MISSING"), "Other_MISSING");
    EXPECT_EQ(log.Count("Interface_NOT_THERE"), 1);
    EXPECT_EQ(log.Count("Other_MISSING"), 1);
    // Looking up a missing term does not add it to the table.
    EXPECT_FALSE(Localization::HasTerm("Interface_NOT_THERE"));
    EXPECT_TRUE(Localization::HasTerm("Interface_LOADING"));
}

TEST_F(LocalizationTest, AMissingFileIsLoggedAndTermsShowAsThemselves) {
    engine::LogCapture log;
    EXPECT_FALSE(Localization::LoadFromFile("/nonexistent/Translations.csv"));
    EXPECT_TRUE(log.Contains("/nonexistent/Translations.csv"));
    EXPECT_FALSE(Localization::IsLoaded());
    // With no table at all, a lookup still returns its term, so callers get text to show.
    EXPECT_EQ(Localization::GetTranslation("Interface_LOADING"), "Interface_LOADING");
    EXPECT_FALSE(Localization::HasLanguage("English"));
    EXPECT_FALSE(Localization::SetCurrentLanguage("English"));
}

TEST_F(LocalizationTest, AFailedLoadKeepsTheTableInUse) {
    LoadTable();
    Localization::SetCurrentLanguage("Thai");
    engine::LogCapture log;
    // Three different failures: malformed CSV, no text, and a header without a language column.
    // None may replace the table or the Thai choice made above.
    EXPECT_FALSE(Localization::LoadFromString("Term,English\nA,\"unterminated\n", "broken"));
    EXPECT_TRUE(log.Contains("unterminated"));
    EXPECT_FALSE(Localization::LoadFromString("", "empty"));
    EXPECT_FALSE(Localization::LoadFromString("Term\nA\n", "no languages"));
    EXPECT_EQ(Localization::GetTranslation("Interface_LOADING"), "กำลังโหลด...");
}

TEST_F(LocalizationTest, ReloadingKeepsTheLanguageWhenTheNewTableHasIt) {
    LoadTable();
    Localization::SetCurrentLanguage("French");
    // French is in the first new table, so it stays. The second has no French column, so the
    // choice goes back to English and does not move to Thai.
    ASSERT_TRUE(Localization::LoadFromString("Term,English,French\nA,a,à\n"));
    EXPECT_EQ(Localization::CurrentLanguage(), "French");
    ASSERT_TRUE(Localization::LoadFromString("Term,English,Thai\nA,a,ก\n"));
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

TEST_F(LocalizationTest, UnknownLanguagesAreRefusedWithALogLine) {
    LoadTable();
    Localization::SetCurrentLanguage("Portuguese");
    engine::LogCapture log;
    EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
    // An empty name is refused like an unknown one; it does not stand for a default language.
    EXPECT_FALSE(Localization::SetCurrentLanguage(""));
    EXPECT_EQ(log.Count("refused"), 2);
    EXPECT_EQ(Localization::CurrentLanguage(), "Portuguese");
}

TEST_F(LocalizationTest, LanguagesMatchIgnoringCaseAndRegion) {
    LoadTable();
    struct Case {
        const char* asked;
        const char* found;  // empty: no such language
    };
    // Case, outer spaces and whatever follows a bracket, hyphen or underscore are ignored; the
    // rest must be a full name or a language code. So "pt_BR" is read as "pt" and finds
    // Portuguese, while "Fren" and "Frenchy" find nothing. "(French)" has nothing before its
    // bracket. "in" is the old code for Indonesian.
    for (const Case& c :
         {Case{"French", "French"}, Case{"french", "French"}, Case{"French (Canada)", "French"},
          Case{"fr-CA", "French"}, Case{"FR", "French"}, Case{"pt_BR", "Portuguese"},
          Case{"Portuguese-Brazil", "Portuguese"}, Case{"  Korean  ", "Korean"}, Case{"ko-KR", "Korean"},
          Case{"in_ID", "Indonesian"}, Case{"en-GB", "English"}, Case{"Spanish", ""}, Case{"es-MX", ""},
          Case{"Fren", ""}, Case{"", ""}, Case{"(French)", ""}, Case{"Frenchy", ""}}) {
        // Both calls must agree: HasLanguage is true exactly where FindLanguage returns a name.
        EXPECT_EQ(Localization::HasLanguage(c.asked), *c.found != '\0') << c.asked;
        EXPECT_EQ(Localization::FindLanguage(c.asked), c.found) << c.asked;
    }
    ASSERT_TRUE(Localization::SetCurrentLanguage("french (france)"));
    // The language is stored under the table's own spelling, not the one asked for.
    EXPECT_EQ(Localization::CurrentLanguage(), "French");
}

TEST_F(LocalizationTest, SubscribersHearOfEveryLanguageChange) {
    LoadTable();
    std::vector<std::string> heard;
    // The callback gets no argument and asks for the language itself, so the change has to be made
    // before the notice goes out.
    const int id = Localization::Subscribe([&] { heard.push_back(Localization::CurrentLanguage()); });
    Localization::SetCurrentLanguage("Thai");
    Localization::SetCurrentLanguage("Thai");  // no change, no notice
    Localization::SetCurrentLanguage("Klingon");
    Localization::SetCurrentLanguage("Korean");
    Localization::Unsubscribe(id);
    Localization::SetCurrentLanguage("English");
    // Four of the five calls come before Unsubscribe, but the repeated Thai and the refused
    // Klingon change nothing. English comes after it and is not heard.
    EXPECT_EQ(heard, (std::vector<std::string>{"Thai", "Korean"}));
}

TEST_F(LocalizationTest, SubscribersMayUnsubscribeDuringTheNotice) {
    LoadTable();
    std::vector<std::string> calls;
    // The callbacks read these ids by reference when they run. second gets its value after the
    // first callback has been created, so a copy would still hold 0.
    int first = 0, second = 0, third = 0;
    first = Localization::Subscribe([&] {
        calls.push_back("first");
        Localization::Unsubscribe(first);   // itself
        Localization::Unsubscribe(second);  // and one not yet called
        third = Localization::Subscribe([&] { calls.push_back("added"); });
    });
    second = Localization::Subscribe([&] { calls.push_back("second"); });
    Localization::Subscribe([&] { calls.push_back("last"); });
    Localization::SetCurrentLanguage("French");
    // Removal takes effect within the running notice, so "second" is skipped. A subscriber added
    // during it waits for the next change, where it runs after "last".
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    calls.clear();
    Localization::SetCurrentLanguage("English");
    EXPECT_EQ(calls, (std::vector<std::string>{"last", "added"}));
    Localization::Unsubscribe(third);
}

TEST_F(LocalizationTest, TableRowsThatCannotBeUsedAreSkippedWithAWarning) {
    engine::LogCapture log;
    ASSERT_TRUE(Localization::LoadFromString("Term,English,French\n"
                                             "A,first,premier\n"
                                             "A,second,deuxième\n"
                                             ",orphan,orphelin\n"
                                             "B,b\n"
                                             "C,c,ç,extra\n"
                                             "\n"
                                             " D ,d,d\n",
                                             "rows"));
    EXPECT_EQ(Localization::GetTranslation("A"), "first");
    EXPECT_TRUE(log.Contains("rows line 3"));  // the duplicate
    EXPECT_TRUE(log.Contains("rows line 4"));  // no term
    EXPECT_TRUE(log.Contains("rows line 6"));  // extra cell
    // This is row B, which stops after its English cell. A short row is kept, with the missing
    // cell treated as empty, so the French lookup below gives the English "b".
    EXPECT_TRUE(log.Contains("French has 1 empty cells"));
    Localization::SetCurrentLanguage("French");
    EXPECT_EQ(Localization::GetTranslation("B"), "b");
    // The row with the extra cell is kept as well; just the surplus is left out.
    EXPECT_EQ(Localization::GetTranslation("C"), "ç");
    EXPECT_EQ(Localization::GetTranslation("D"), "d") << "terms are trimmed";
}

TEST_F(LocalizationTest, LoadDefaultReadsTheContentFolder) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("sauria-loc-" + std::to_string(::getpid()));
    fs::create_directories(dir / "localisation");
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before LoadDefault opens it.
    std::ofstream(dir / "localisation" / "Translations.csv") << "Term,English\nHello,Hi there\n";
    EXPECT_TRUE(Localization::LoadDefault(dir.string()));
    EXPECT_EQ(Localization::GetTranslation("Hello"), "Hi there");
    fs::remove_all(dir);
}

// The game's own table: every term filled in every language, the columns exactly
// the game's languages, and the terms the code looks up all present.
TEST(ContentTranslationsTest, EveryTermIsTranslatedInEveryLanguage) {
    const char* env = std::getenv("SAURIA_CONTENT_DIR");
    // An unset or empty variable selects the source tree. SAURIA_SOURCE_DIR has to be a string
    // literal, since it is joined to "/content" at compile time.
    const std::string contentDir = env && *env ? env : SAURIA_SOURCE_DIR "/content";
    const std::string path = contentDir + "/localisation/Translations.csv";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    // The extra brackets around the first iterator keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    engine::LogCapture log;
    std::string error;
    // The table is read directly because GetTranslation would hide an empty cell behind the
    // English text. The log capture has to exist before this call to catch its warnings.
    const auto table = engine::TermTable::FromCsv(text, path, &error);
    ASSERT_TRUE(table) << error;
    // The message is built only when the check fails, that is when there is a line, so front() is
    // not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_EQ(table->Languages(),
              (std::vector<std::string>{"English", "Portuguese", "French", "Hindi", "Thai", "Indonesian", "Korean"}));
    for (const auto& term : table->Terms())
        for (int l = 0; l < static_cast<int>(table->Languages().size()); ++l) {
            const std::string* cell = table->Cell(term, l);
            // ASSERT rather than EXPECT, as the next line dereferences the cell.
            ASSERT_NE(cell, nullptr);
            EXPECT_FALSE(cell->empty()) << term << " has no " << table->Languages()[static_cast<size_t>(l)];
        }
    for (const char* term : {"Interface_LOADING", "Interface_CONNECTING", "Interface_SEARCHING_FOR_PLAYERS",
                             "Interface_MATCH_WILL_SOON_START", "Options_GRAPHICS_POWER_SAVING",
                             "Options_GRAPHICS_BEST_PERFORMANCE", "Options_GRAPHICS_BALANCED",
                             "Options_GRAPHICS_BEST_QUALITY", "GameMode_DESERT_SERIES", "GameMode_FOREST_SERIES"})
        EXPECT_TRUE(table->HasTerm(term)) << term;

    // This test has no fixture to reset Localization, so it does so itself before and after. The
    // part between checks the same file through the path the game uses, from loading to a French
    // lookup.
    Localization::Reset();
    EXPECT_TRUE(Localization::LoadDefault(contentDir));
    EXPECT_TRUE(Localization::SetCurrentLanguage("French"));
    EXPECT_EQ(Localization::GetTranslation("Options_GRAPHICS_BALANCED"), "ÉQUILIBRÉ");
    Localization::Reset();
}

}  // namespace
