// Every word the game shows comes from the translation table: each term the content
// and the game's code name is in content/localisation/Translations.csv with a text in
// all seven languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/localisation/TermTable.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kLanguages = {"English", "Portuguese", "French", "Hindi",
                                             "Thai",    "Indonesian", "Korean"};

std::string Read(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

engine::TermTable Table() {
    std::string error;
    auto table = engine::TermTable::FromCsv(Read(fs::path(SAURIA_SOURCE_DIR) / "content/localisation/Translations.csv"),
                                            "Translations.csv", &error);
    EXPECT_TRUE(table) << error;
    return table ? *table : engine::TermTable{};
}

// Quoted names shaped like terms ("Menu_PLAY": a word, then capitals), with the file
// that names them. Object names of that shape (the buttons are named after their
// handlers, "Button_FIGHT"), numbered scenery parts and environment variables are not
// words on screen.
std::map<std::string, std::string> TermsNamedInCode() {
    static const std::regex literal("\"([A-Z][A-Za-z]*_[A-Z0-9]+(?:_[A-Z0-9]+)*)\"");
    static const std::regex notShown("^(Button|Canvas|SAURIA)_.*|.*_[0-9]+|.*_LOD[0-9]+");
    std::map<std::string, std::string> out;
    for (const char* folder : {"game", "content"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(SAURIA_SOURCE_DIR) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string text = Read(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                const std::string term = (*it)[1];
                if (!std::regex_match(term, notShown))
                    out.emplace(term, fs::relative(entry.path(), SAURIA_SOURCE_DIR).string());
            }
        }
    return out;
}

TEST(TranslationTermsTest, TheTableHasTheSevenLanguages) { EXPECT_EQ(Table().Languages(), kLanguages); }

TEST(TranslationTermsTest, EveryTermTheGameNamesIsTranslatedIntoEveryLanguage) {
    const engine::TermTable table = Table();
    const auto named = TermsNamedInCode();
    EXPECT_GT(named.size(), 50u) << "the scan finds the game's terms";
    for (const auto& [term, file] : named) {
        if (!table.HasTerm(term)) {
            ADD_FAILURE() << term << " (named in " << file << ") is not in Translations.csv";
            continue;
        }
        for (size_t i = 0; i < table.Languages().size(); ++i) {
            const std::string* cell = table.Cell(term, static_cast<int>(i));
            EXPECT_TRUE(cell && !cell->empty()) << term << " has no " << table.Languages()[i] << " text";
        }
    }
}

}  // namespace
