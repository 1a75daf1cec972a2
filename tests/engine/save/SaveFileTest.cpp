/*
 * Checks the keyed save values against real files in a folder made for each test. Most tests save
 * through SaveFile, drop the cache with Reload and load again, or plant a file by hand and look at
 * what loading makes of it. Where the file format or the moment of writing matters, the file is
 * parsed directly, past the cache. The save folder, the cache and the SaveStore instance are
 * shared by the whole process, so the fixture sets the folder before it reloads and puts things
 * back afterwards. Further tests cover SaveArchive, which maps a struct's fields to keys, and
 * SaveDirLock, which reserves a folder for one holder.
 */
#include "engine/save/SaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/save/SaveArchive.h"
#include "engine/save/SaveDirLock.h"
#include "engine/save/SaveStore.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::SaveFile;

// The tests write these as bare numbers: the valid range is 0 to 4, so 5 and -1 are just outside
// and 3 is Propeller_Hat. Reordering the names breaks the hand-written files below.
enum class Hat { None, Cowboy_Hat, Cap_Hat, Propeller_Hat, Party_Hat };
// Unscoped on purpose of coverage: it converts to an integer by itself, which Hat does not, and
// both kinds must save as integers.
enum Language { English, Portuguese, French };

// Each test gets an empty save folder of its own and a cold cache.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTestFolder("sauria-save");
        // Remembered before it is replaced, so that TearDown can give it back.
        previousDir_ = engine::Application::PersistentDataPath();
        engine::Application::SetPersistentDataPath(dir_.string());
        // Comes after the folder change, so that nothing cached from an earlier test is seen in
        // the new folder.
        SaveFile::Reload();
    }
    void TearDown() override {
        // The store outlives the test, so a reason set through DisableWrites would otherwise reach
        // the next one.
        engine::SaveStore::Instance().DisableWrites("");
        // The path is moved away before the folder is deleted, so the store is not left pointing
        // at a folder that is gone.
        engine::Application::SetPersistentDataPath(previousDir_);
        SaveFile::Reload();
        fs::remove_all(dir_);
    }

    fs::path SavePath() const { return dir_ / "save.json"; }
    // Binary mode keeps the bytes as given, without newline translation. The stream is a
    // temporary, so the file is closed when the statement ends and can be read at once.
    void WriteRaw(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string ReadRaw(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Goes past the cache. The parse throws on a missing or broken file, which fails the test.
    nlohmann::json OnDisk() { return nlohmann::json::parse(ReadRaw(SavePath())); }
    // A save file written by hand, seen by a fresh start of the game.
    void StartWith(const std::string& text) {
        // Written before the reload: a cache that is already filled would hide the new contents.
        WriteRaw(SavePath(), text);
        SaveFile::Reload();
    }
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        return found;
    }

    fs::path dir_;
    std::string previousDir_;
};

TEST_F(SaveFileTest, ScalarsRoundTripThroughTheFile) {
    EXPECT_TRUE(SaveFile::Save("CurrentPlayerGold", 1250));
    // The lowest 32-bit value has no positive counterpart, so a conversion that negates it would
    // overflow.
    EXPECT_TRUE(SaveFile::Save("Negative", std::numeric_limits<std::int32_t>::min()));
    EXPECT_TRUE(SaveFile::Save("CurrentPlayerExp", 0.1f));
    // The smallest float above zero: rounding on the way to text or back would turn it into 0.
    EXPECT_TRUE(SaveFile::Save("Tiny", std::numeric_limits<float>::denorm_min()));
    EXPECT_TRUE(SaveFile::Save("ForestSeriesIsUnlocked", true));
    EXPECT_TRUE(SaveFile::Save("PlayerName", "Rex \"the\" T-Rex, 恐竜 🦖"));
    EXPECT_TRUE(SaveFile::Save("Empty", std::string()));
    EXPECT_TRUE(SaveFile::Save("Language", French));
    EXPECT_TRUE(SaveFile::Save("Current_ItemHatType_Equipped", Hat::Party_Hat));

    SaveFile::Reload();  // read back from disk, not from the cache
    EXPECT_EQ(SaveFile::Load("CurrentPlayerGold", 0), 1250);
    EXPECT_EQ(SaveFile::Load("Negative", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(SaveFile::Load("CurrentPlayerExp", 5.0f), 0.1f);
    EXPECT_EQ(SaveFile::Load("Tiny", 5.0f), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(SaveFile::Load("ForestSeriesIsUnlocked", false));
    EXPECT_EQ(SaveFile::Load("PlayerName", "Player"), "Rex \"the\" T-Rex, 恐竜 🦖");
    EXPECT_EQ(SaveFile::Load("Empty", "x"), "");
    EXPECT_EQ(SaveFile::Load("Language", English), French);
    EXPECT_EQ(SaveFile::Load("Current_ItemHatType_Equipped", Hat::None), Hat::Party_Hat);

    // The format others can read: plain JSON kinds, enums as integers.
    const auto disk = OnDisk();
    EXPECT_EQ(disk["CurrentPlayerGold"], 1250);
    // 0.1f widened to double prints as 0.10000000149011612. The file must hold the short text that
    // still reads back as the same float.
    EXPECT_EQ(disk["CurrentPlayerExp"].dump(), "0.1");
    EXPECT_EQ(disk["ForestSeriesIsUnlocked"], true);
    EXPECT_EQ(disk["Language"], 2);
    EXPECT_EQ(disk["Current_ItemHatType_Equipped"], 4);
}

TEST_F(SaveFileTest, DictionariesRoundTripKeyedByIntegerText) {
    // A negative key is included, since keys travel as text and the sign has to survive.
    std::map<std::int32_t, bool> missions{{1, true}, {2, false}, {-3, true}};
    std::map<Hat, bool> hats{{Hat::None, true}, {Hat::Cap_Hat, true}, {Hat::Party_Hat, false}};
    std::unordered_map<Language, std::int32_t> progress{{English, 10}, {French, -4}};
    ASSERT_TRUE(SaveFile::Save("Dictionary_Missions_Unlocked_Desert", missions));
    ASSERT_TRUE(SaveFile::Save("Dictionary_ItemHat_IsPossessed", hats));
    ASSERT_TRUE(SaveFile::Save("Dictionary_Challenges_Play10Battles", progress));
    ASSERT_TRUE(SaveFile::Save("EmptyDictionary", std::map<std::int32_t, bool>{}));

    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load<decltype(missions)>("Dictionary_Missions_Unlocked_Desert"), missions);
    EXPECT_EQ(SaveFile::Load<decltype(hats)>("Dictionary_ItemHat_IsPossessed"), hats);
    EXPECT_EQ(SaveFile::Load<decltype(progress)>("Dictionary_Challenges_Play10Battles"), progress);
    // TryLoad tells a stored empty dictionary from an absent key; Load would give an empty map for
    // both.
    auto empty = SaveFile::TryLoad<std::map<std::int32_t, bool>>("EmptyDictionary");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    const auto disk = OnDisk();
    // JSON object keys are strings, so Hat::Cap_Hat becomes "2". Entries whose value is false are
    // written too, not left out.
    EXPECT_EQ(disk["Dictionary_ItemHat_IsPossessed"], nlohmann::json::parse(R"({"0":true,"2":true,"4":false})"));
    EXPECT_EQ(disk["Dictionary_Challenges_Play10Battles"], nlohmann::json::parse(R"({"0":10,"2":-4})"));
}

TEST_F(SaveFileTest, MissingKeysGiveTheDefaultOrZero) {
    EXPECT_FALSE(SaveFile::HasKey("CurrentPlayerLevel"));
    EXPECT_EQ(SaveFile::Load("CurrentPlayerLevel", 1), 1);
    // Without a default the result is the type's zero value, here 0 and below an empty string.
    EXPECT_EQ(SaveFile::Load<std::int32_t>("CurrentPlayerLevel"), 0);
    EXPECT_EQ(SaveFile::Load<std::string>("PlayerName"), "");
    EXPECT_EQ(SaveFile::Load("PlayerName", "Player"), "Player");
    EXPECT_FALSE(SaveFile::TryLoad<Hat>("Current_ItemHatType_Equipped").has_value());
    EXPECT_TRUE((SaveFile::Load<std::map<Hat, bool>>("Dictionary_ItemHat_IsPossessed").empty()));
    EXPECT_FALSE(fs::exists(SavePath())) << "loading alone must not create the file";
}

TEST_F(SaveFileTest, SavingReplacesAndDeletingForgetsAKey) {
    SaveFile::Save("CurrentPlayerGold", 10);
    SaveFile::Save("CurrentPlayerGold", 20);
    SaveFile::Save("Other", true);
    EXPECT_EQ(SaveFile::Load("CurrentPlayerGold", 0), 20);
    EXPECT_TRUE(SaveFile::DeleteKey("CurrentPlayerGold"));
    EXPECT_FALSE(SaveFile::HasKey("CurrentPlayerGold"));
    // The check above could be answered from memory; after the reload it is the file that must
    // have lost the key.
    SaveFile::Reload();
    EXPECT_FALSE(SaveFile::HasKey("CurrentPlayerGold"));
    EXPECT_TRUE(SaveFile::HasKey("Other"));
}

// Values that do not fit what is asked load as the default, whatever wrote them.
TEST_F(SaveFileTest, WrongKindsAndOutOfRangeValuesLoadAsTheDefault) {
    // Each entry misses in its own way. 4294967296 is 2^32 and would be cut to 0 in 32 bits;
    // -2147483649 is one below the minimum and would wrap to 2147483647; 1e300 would become
    // infinity as a float. hatFloat has a whole value but is a JSON float, so it is refused for an
    // enum.
    StartWith(R"({
        "text": "12", "float": 1.5, "bool": 1, "bigInt": 4294967296, "belowInt": -2147483649,
        "hugeFloat": 1e300, "null": null, "array": [1, 2], "object": {"1": true},
        "hatTooBig": 5, "hatNegative": -1, "hatFloat": 2.0, "hatOk": 3,
        "dictNotObject": [true], "numberAsText": 7
    })");
    engine::LogCapture log;
    EXPECT_EQ(SaveFile::Load("text", -1), -1);
    EXPECT_EQ(SaveFile::Load("float", -1), -1);
    EXPECT_EQ(SaveFile::Load("bool", false), false);
    EXPECT_EQ(SaveFile::Load("bigInt", -1), -1);
    EXPECT_EQ(SaveFile::Load("belowInt", -1), -1);
    EXPECT_EQ(SaveFile::Load("hugeFloat", 2.0f), 2.0f);
    EXPECT_EQ(SaveFile::Load("null", 2.0f), 2.0f);
    EXPECT_EQ(SaveFile::Load("array", "d"), "d");
    EXPECT_EQ(SaveFile::Load("object", 3), 3);
    EXPECT_EQ(SaveFile::Load("hatTooBig", Hat::Cowboy_Hat), Hat::Cowboy_Hat);
    EXPECT_EQ(SaveFile::Load("hatNegative", Hat::Cowboy_Hat), Hat::Cowboy_Hat);
    EXPECT_EQ(SaveFile::Load("hatFloat", Hat::Cowboy_Hat), Hat::Cowboy_Hat);
    EXPECT_EQ(SaveFile::Load("hatOk", Hat::None), Hat::Propeller_Hat);
    EXPECT_TRUE((SaveFile::Load<std::map<std::int32_t, bool>>("dictNotObject").empty()));
    EXPECT_EQ(SaveFile::Load("numberAsText", "d"), "d");
    // An integer is a fine float.
    EXPECT_EQ(SaveFile::Load("hatOk", 0.0f), 3.0f);
    EXPECT_TRUE(log.Contains("\"text\"")) << "a wrong kind is reported with its key";

    // Reported once per key, not on every load.
    log.Clear();
    // The same key as the first load above, with no reload in between, so its report has already
    // been made.
    SaveFile::Load("text", -1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveFileTest, BadDictionaryEntriesAreDroppedAndTheRestKept) {
    StartWith(R"({"hats": {"0": true, "2": true, "9": true, "-1": true, "x": true, "1": "yes", " 3": true, "3": false},
                  "counts": {"1": 5, "2": 2.5, "3": 99999999999, "4": -7}})");
    // Trace: "9" and "-1" name no hat, "x" is not a number, "yes" is not a bool and " 3" has a
    // leading space. What stays is 0, 2 and "3" with false, which also shows that " 3" did not
    // take the place of "3".
    const auto hats = SaveFile::Load<std::map<Hat, bool>>("hats");
    EXPECT_EQ(hats, (std::map<Hat, bool>{{Hat::None, true}, {Hat::Cap_Hat, true}, {Hat::Propeller_Hat, false}}));
    // 2.5 is not an integer and 99999999999 exceeds 32 bits, so entries 1 and 4 remain.
    const auto counts = SaveFile::Load<std::map<std::int32_t, std::int32_t>>("counts");
    EXPECT_EQ(counts, (std::map<std::int32_t, std::int32_t>{{1, 5}, {4, -7}}));
}

TEST_F(SaveFileTest, ValuesThatCannotBeStoredAreRefusedAndTheOldValueStays) {
    SaveFile::Save("CurrentPlayerExp", 12.5f);
    SaveFile::Save("PlayerName", "Rex");
    engine::LogCapture log;
    // JSON has no NaN or infinity, and nlohmann writes them as null. A null loads as the default,
    // so accepting one would lose the stored 12.5.
    EXPECT_FALSE(SaveFile::Save("CurrentPlayerExp", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(SaveFile::Save("CurrentPlayerExp", std::numeric_limits<float>::infinity()));
    // The bytes ff and fe occur nowhere in valid UTF-8, and JSON text must be UTF-8.
    EXPECT_FALSE(SaveFile::Save("PlayerName", std::string("R\xff\xfe")));
    EXPECT_EQ(log.Count("Save refused"), 3);
    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load("CurrentPlayerExp", 0.0f), 12.5f);
    EXPECT_EQ(SaveFile::Load("PlayerName", ""), "Rex");
}

// Some contents are megabytes long: a failure shows their start only.
struct SaveText {
    // A type of its own, because a printer for plain std::string could not be replaced for these
    // tests alone.
    std::string text;
    // Left implicit so that the plain strings in the list of contents can be passed as parameters.
    SaveText(std::string t) : text(std::move(t)) {}
};
// GoogleTest finds this by its name and argument type, so both must stay. substr copes with texts
// shorter than 60 bytes.
void PrintTo(const SaveText& t, std::ostream* os) {
    *os << ::testing::PrintToString(t.text.substr(0, 60)) << " (" << t.text.size() << " bytes)";
}

class CorruptSaveFileTest : public SaveFileTest, public ::testing::WithParamInterface<SaveText> {};

TEST_P(CorruptSaveFileTest, IsMovedAsideWithOneLogLineAndDefaultsAreUsed) {
    const std::string corrupt = GetParam().text;
    // Only plants the file. It is read at the first load, which is why a capture created after
    // this line still gets the message.
    StartWith(corrupt);
    engine::LogCapture log;
    EXPECT_EQ(SaveFile::Load("CurrentPlayerGold", 7), 7);
    // The second load must add no log line: the bad file is dealt with once and the game then
    // works from an empty set of values.
    EXPECT_EQ(SaveFile::Load("CurrentPlayerLevel", 1), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("corrupt"));
    EXPECT_TRUE(log.Contains("save.json.corrupt-"));

    const auto aside = FilesStartingWith("save.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // Compared byte for byte, so nothing may be trimmed or repaired on the way.
    EXPECT_EQ(ReadRaw(aside[0]), corrupt) << "the unreadable file is kept as it was";
    EXPECT_FALSE(fs::exists(SavePath()));

    // The game goes on: new saves land in a fresh file and the old one stays aside.
    EXPECT_TRUE(SaveFile::Save("CurrentPlayerGold", 30));
    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load("CurrentPlayerGold", 0), 30);
    // Still one: the fresh file is valid, so reading it sets nothing else aside.
    EXPECT_EQ(FilesStartingWith("save.json.corrupt-").size(), 1u);
}

// An empty file counts as corrupt, unlike a missing one. The four zero bytes need the explicit
// length, as the string would otherwise end at the first. In the bad UTF-8 case c3 announces a
// second byte that 28 cannot be. The 32 brackets sit inside the outer object, so that is 33
// levels, one more than the deepest text accepted in a later test. The last string holds 5 << 20 =
// 5242880 letters.
INSTANTIATE_TEST_SUITE_P(Contents, CorruptSaveFileTest,
                         ::testing::Values<SaveText>(std::string(R"({"CurrentPlayerGold": 12,)"),  // cut short
                                                     std::string("[1, 2, 3]"),                     // not an object
                                                     std::string("\"text\""), std::string(""),
                                                     std::string("{\"PlayerName\": \"\xc3\x28\"}"),  // bad UTF-8
                                                     std::string("\0\0\0\0", 4),
                                                     // Deep enough to overflow the writer's stack on the next save.
                                                     R"({"CurrentPlayerGold": 1, "x": )" + std::string(300000, '[') +
                                                         std::string(300000, ']') + "}",
                                                     R"({"x": )" + std::string(32, '[') + std::string(32, ']') + "}",
                                                     // Larger than any save file the game writes.
                                                     R"({"CurrentPlayerGold": 1, "x": ")" + std::string(5 << 20, 'a') +
                                                         "\"}"));

TEST_F(SaveFileTest, AFolderInPlaceOfTheFileIsMovedAsideWholeAndSavesWorkAgain) {
    // Something put there by hand or by another program: kept, every file in it.
    fs::create_directories(SavePath() / "inside");
    // A file two levels down shows that the folder is moved with its whole contents, not just
    // emptied or replaced.
    WriteRaw(SavePath() / "inside" / "notes.txt", "mine");
    SaveFile::Reload();
    engine::LogCapture log;
    EXPECT_EQ(SaveFile::Load("CurrentPlayerGold", 7), 7);
    EXPECT_TRUE(log.Contains("it is a folder, not a file"));
    const auto aside = FilesStartingWith("save.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadRaw(aside[0] / "inside" / "notes.txt"), "mine");

    EXPECT_TRUE(SaveFile::Save("CurrentPlayerGold", 30));
    EXPECT_EQ(OnDisk()["CurrentPlayerGold"], 30);
    // Moving the folder aside must leave no lasting failure behind once a save has landed.
    EXPECT_TRUE(engine::SaveStore::Instance().UnsavedReason().empty());
}

TEST_F(SaveFileTest, AFailedWriteIsRememberedUntilAWriteSucceeds) {
    auto& store = engine::SaveStore::Instance();
    EXPECT_TRUE(SaveFile::Save("CurrentPlayerGold", 1));
    EXPECT_TRUE(store.UnsavedReason().empty());
    // A folder where the temporary file goes refuses every write.
    fs::create_directories(dir_ / "save.json.tmp" / "x");
    // The folder in the way is not empty, so a simple remove cannot clear it. The save fails, but
    // the value 2 stays in memory.
    EXPECT_FALSE(SaveFile::Save("CurrentPlayerGold", 2));
    EXPECT_FALSE(store.UnsavedReason().empty());
    // Writing goes to the temporary file first, so a failure there leaves the last good file as it
    // was.
    EXPECT_EQ(OnDisk()["CurrentPlayerGold"], 1);
    // Each write holds every value: the next one that lands leaves nothing behind.
    fs::remove_all(dir_ / "save.json.tmp");
    // Saves a different key on purpose: the gold value below must reach the disk without being
    // saved again.
    EXPECT_TRUE(SaveFile::Save("TotalNumberGamesPlayed", 4));
    EXPECT_TRUE(store.UnsavedReason().empty());
    EXPECT_EQ(OnDisk()["CurrentPlayerGold"], 2);
}

TEST_F(SaveFileTest, NestingWithinTheBoundsAndBracketsInTextAreKept) {
    // 31 brackets plus the outer object make 32 levels, the deepest that passes here. The brackets
    // inside the name must not be counted, and its escaped quote must not be taken for the end of
    // the text.
    StartWith(R"({"PlayerName": "[[[[{{{{\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "x": )" + std::string(31, '[') +
              std::string(31, ']') + "}");
    EXPECT_EQ(SaveFile::Load("PlayerName", ""), "[[[[{{{{\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[");
    EXPECT_TRUE(SaveFile::Save("CurrentPlayerGold", 3));
    // Checked after a save, since a file judged corrupt would have been moved aside by then.
    EXPECT_TRUE(FilesStartingWith("save.json.corrupt-").empty());
}

TEST_F(SaveFileTest, TwoCorruptionsInOneSecondKeepBothFiles) {
    StartWith("{broken");
    // The load matters, not its result: the file is moved aside when it is read, not by the
    // reload.
    SaveFile::Load("a", 0);
    StartWith("{broken again");
    SaveFile::Load("a", 0);
    // The second move must pick another name; with the same one it would replace the first file or
    // fail.
    EXPECT_EQ(FilesStartingWith("save.json.corrupt-").size(), 2u);
}

TEST_F(SaveFileTest, AStaleTemporaryFileIsIgnored) {
    SaveFile::Save("CurrentPlayerGold", 100);
    // A crash between writing the temporary file and renaming it leaves this behind.
    WriteRaw(dir_ / "save.json.tmp", R"({"CurrentPlayerGold": 999999})");
    SaveFile::Reload();
    // 999999 here would mean that the leftover had been taken for the real save.
    EXPECT_EQ(SaveFile::Load("CurrentPlayerGold", 0), 100);
    // And the next save is not disturbed by it.
    SaveFile::Save("CurrentPlayerGold", 101);
    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load("CurrentPlayerGold", 0), 101);
    // The save writes over the leftover and renames it into place, so nothing remains under the
    // temporary name.
    EXPECT_FALSE(fs::exists(dir_ / "save.json.tmp"));
}

TEST_F(SaveFileTest, EverySaveIsOnDiskWhenItReturns) {
    SaveFile::Save("CurrentPlayerGold", 5);
    // Read straight from the file with no reload or other call between, so a delayed write would
    // show.
    EXPECT_EQ(OnDisk()["CurrentPlayerGold"], 5);
    SaveFile::Save("TotalNumberGamesPlayed", 1);
    // The second save wrote another key, yet the first is still there: each write holds the whole
    // set of values.
    EXPECT_EQ(OnDisk()["CurrentPlayerGold"], 5);
    EXPECT_EQ(OnDisk()["TotalNumberGamesPlayed"], 1);
}

TEST_F(SaveFileTest, DeleteFileRemovesEverything) {
    SaveFile::Save("CurrentPlayerGold", 5);
    SaveFile::Save("PlayerName", "Rex");
    ASSERT_TRUE(fs::exists(SavePath()));
    EXPECT_TRUE(SaveFile::DeleteFile());
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_FALSE(SaveFile::HasKey("CurrentPlayerGold"));
    EXPECT_EQ(SaveFile::Load("PlayerName", "Player"), "Player");
    EXPECT_TRUE(SaveFile::DeleteFile()) << "deleting twice is fine";
    // A save rewrites everything in memory, so if the deletion had left PlayerName in the cache,
    // this would bring it back to disk.
    SaveFile::Save("CurrentPlayerLevel", 2);
    SaveFile::Reload();
    EXPECT_FALSE(SaveFile::HasKey("PlayerName"));
    EXPECT_EQ(SaveFile::Load("CurrentPlayerLevel", 1), 2);
}

TEST_F(SaveFileTest, ChangingTheSaveFolderReadsThatFolder) {
    SaveFile::Save("PlayerName", "First device");
    const fs::path other = dir_ / "other device";
    engine::Application::SetPersistentDataPath(other.string());
    // No Reload here: the change of path alone must make the store stop answering from the first
    // folder's values.
    EXPECT_FALSE(SaveFile::HasKey("PlayerName"));
    SaveFile::Save("PlayerName", "Second device");  // creates the folder
    EXPECT_TRUE(fs::exists(other / "save.json"));
    engine::Application::SetPersistentDataPath(dir_.string());
    // Going back reads the first folder again, so the second device's save must not have touched
    // it.
    EXPECT_EQ(SaveFile::Load("PlayerName", ""), "First device");
    EXPECT_EQ(SaveFile::FilePath(), (dir_ / "save.json").string());
}

TEST_F(SaveFileTest, AnEmptySaveFolderMeansTheCurrentDirectory) {
    const fs::path cwd = fs::current_path();
    fs::current_path(dir_);
    engine::Application::SetPersistentDataPath("");
    SaveFile::Save("CurrentPlayerGold", 3);
    // The current directory belongs to the whole process, so it is put back before the check and
    // before TearDown removes the folder.
    fs::current_path(cwd);
    EXPECT_TRUE(fs::exists(SavePath()));
}

TEST_F(SaveFileTest, AFailedWriteIsReportedNotHidden) {
    WriteRaw(dir_ / "a file", "x");
    // A folder cannot be created below a regular file, so this fails whatever rights the user
    // running the test has.
    engine::Application::SetPersistentDataPath((dir_ / "a file" / "saves").string());
    engine::LogCapture log;
    EXPECT_FALSE(SaveFile::Save("CurrentPlayerGold", 5));
    EXPECT_TRUE(log.Contains("not written"));
}

TEST_F(SaveFileTest, ABatchWritesOnceWhenItEnds) {
    {
        // Lives until the closing brace; its end is what triggers the write, so the checks on the
        // file have to stand outside the block.
        SaveFile::Batch batch;
        SaveFile::Save("CurrentPlayerExp", 10.0f);
        SaveFile::Save("CurrentPlayerLevel", 2);
        EXPECT_FALSE(fs::exists(SavePath())) << "nothing written inside the batch";
        EXPECT_EQ(SaveFile::Load("CurrentPlayerLevel", 1), 2) << "but visible to loads";
    }
    EXPECT_EQ(OnDisk()["CurrentPlayerLevel"], 2);
    EXPECT_EQ(OnDisk()["CurrentPlayerExp"], 10.0);
}

// The mirror: one description of the fields, used both ways.
struct Progress {
    float CurrentPlayerExp = 0;
    std::int32_t CurrentPlayerLevel = 1;
    std::string PlayerName;
    // The member names of the last two fields differ from their keys; the key given in Persist is
    // what the file holds.
    Hat EquippedHat = Hat::None;
    std::map<Hat, bool> Owned{{Hat::None, true}, {Hat::Cowboy_Hat, false}};

    // The archive decides the direction: when loading it assigns to the members, when saving it
    // reads them. Fields are passed by reference for that reason, and one list serves both, so
    // keys cannot drift apart.
    void Persist(engine::SaveArchive& archive) {
        archive.Field("CurrentPlayerExp", CurrentPlayerExp, 0.0f);
        archive.Field("CurrentPlayerLevel", CurrentPlayerLevel, 1);
        archive.Field("PlayerName", PlayerName, "Player");
        archive.Field("Current_ItemHatType_Equipped", EquippedHat, Hat::None);
        // No default is given, so an absent key leaves the map as it was initialised. The fields
        // above are set to their defaults instead.
        archive.Field("Dictionary_ItemHat_IsPossessed", Owned);
    }
};

TEST_F(SaveFileTest, ArchiveSavesAndLoadsTheSameFields) {
    Progress fresh;
    auto loading = engine::SaveArchive::Loading();
    fresh.Persist(loading);
    // The member starts empty, so "Player" can only have come from the default in Persist.
    EXPECT_EQ(fresh.PlayerName, "Player");
    EXPECT_EQ(fresh.CurrentPlayerLevel, 1);
    EXPECT_EQ(fresh.Owned.size(), 2u) << "an absent dictionary leaves the initialised map alone";

    Progress played;
    played.CurrentPlayerExp = 42.5f;
    played.CurrentPlayerLevel = 3;
    played.PlayerName = "Rex";
    played.EquippedHat = Hat::Cap_Hat;
    played.Owned[Hat::Cowboy_Hat] = true;
    {
        auto saving = engine::SaveArchive::Saving();
        played.Persist(saving);
        // Saved values count as stored only if this returns true; the reload below then forces
        // them to come from the file.
        EXPECT_TRUE(saving.Commit());
    }
    SaveFile::Reload();
    Progress restored;
    auto again = engine::SaveArchive::Loading();
    restored.Persist(again);
    EXPECT_EQ(restored.CurrentPlayerExp, 42.5f);
    EXPECT_EQ(restored.CurrentPlayerLevel, 3);
    EXPECT_EQ(restored.PlayerName, "Rex");
    EXPECT_EQ(restored.EquippedHat, Hat::Cap_Hat);
    EXPECT_EQ(restored.Owned, played.Owned);
}

TEST(EnumValuesTest, NamedConstantsAreValid) {
    // The gaps matter: 4 lies between named constants and must be refused, so a plain check of
    // lowest and highest would not do. 128 still fits the underlying type and is refused as well.
    enum class Sparse : unsigned char { A = 0, B = 5, C = 127 };
    EXPECT_TRUE(engine::EnumValues<Sparse>::IsValid(5));
    EXPECT_TRUE(engine::EnumValues<Sparse>::IsValid(127));
    EXPECT_FALSE(engine::EnumValues<Sparse>::IsValid(4));
    EXPECT_FALSE(engine::EnumValues<Sparse>::IsValid(128));
    EXPECT_TRUE(engine::EnumValues<Language>::IsValid(French));
    // One past French, the last named constant.
    EXPECT_FALSE(engine::EnumValues<Language>::IsValid(3));
}

}  // namespace

namespace {

TEST_F(SaveFileTest, OneProcessAtATimeHoldsASaveFolder) {
    // Both locks live in this process, so a second holder is refused even here, not just when it
    // is another program.
    engine::SaveDirLock first, second;
    std::string why;
    ASSERT_TRUE(first.Acquire(dir_.string(), &why)) << why;
    EXPECT_FALSE(second.Acquire(dir_.string(), &why)) << "a second holder is refused";
    EXPECT_NE(why.find("in use"), std::string::npos) << why;
    first.Release();
    EXPECT_TRUE(second.Acquire(dir_.string(), &why)) << why;
    // The move hands the hold to the new object without a release in between.
    engine::SaveDirLock moved = std::move(second);
    EXPECT_TRUE(moved.Held());
    // first gave up its hold above, so the refusal can only come from moved.
    EXPECT_FALSE(first.Acquire(dir_.string(), &why)) << "a moved lock is still held";
    // The parent folder is missing and is not created. The message must differ from the "in use"
    // case, so that a caller can tell a busy folder from one that cannot be used.
    EXPECT_FALSE(first.Acquire((dir_ / "no" / "such").string(), &why));
    EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
}

TEST_F(SaveFileTest, WithWritesDisabledSavesStayInMemoryAndTheFolderIsLeftAlone) {
    StartWith(R"({"CurrentPlayerGold": 7})");
    auto& store = engine::SaveStore::Instance();
    store.DisableWrites("test");
    engine::LogCapture log;
    // Reports success although nothing reaches the disk: with writes disabled, memory is where the
    // value is kept.
    EXPECT_TRUE(SaveFile::Save("CurrentPlayerGold", 9));
    EXPECT_TRUE(SaveFile::Save("CurrentPlayerGold", 10));
    EXPECT_EQ(SaveFile::Load("CurrentPlayerGold", 0), 10);
    EXPECT_EQ(log.Count("not written"), 1) << "said once";
    // Succeeds in the same sense: the call returns true while the file stays.
    EXPECT_TRUE(SaveFile::DeleteFile());
    EXPECT_EQ(OnDisk()["CurrentPlayerGold"], 7) << "the file is untouched";
    // StartWith writes to the file directly, so the disabled store does not stop it, and its
    // reload drops the values held in memory.
    StartWith("{broken");
    SaveFile::Load("a", 0);
    EXPECT_TRUE(FilesStartingWith("save.json.corrupt-").empty()) << "nor moved aside";
}

}  // namespace
