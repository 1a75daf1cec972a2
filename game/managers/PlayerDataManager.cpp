/*
 * Keeps the player's progress in fields and mirrors it in the save file. Awake reads the stored
 * values once; after that each setter changes its field first and then saves it under its key, so
 * the fields are what the getters and the menu work from. The profile name is the exception: it
 * lives in GlobalVariablesManager and passes through the same sanitizer on loading and on saving.
 * Experience and level are also pushed to the main menu, if one is installed.
 */
#include "game/managers/PlayerDataManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/managers/ManagerInstance.h"
#include "game/interfaces/IMainMenu.h"
#include "game/interfaces/Installed.h"

namespace game {

using engine::SaveFile;

namespace {

// Bytes in the well-formed UTF-8 sequence at text[i], or 0: no overlong forms, no
// surrogates, nothing past U+10FFFF, every continuation byte in its place.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
    // Plain char may be signed, and a byte such as 0xE9 would then compare as negative and pass
    // for ASCII below.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to 0, as does a
    // stray continuation byte.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        // E0 80 80 to E0 9F BF would be overlong; ED A0 80 onwards would be the surrogates from
        // U+D800.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        // Below F0 90 the form is overlong; F4 8F BF BF is U+10FFFF, the last code point.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Has to come before the continuation bytes are read: a name cut off inside a character ends
    // here.
    if (i + len > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return len;
}

// Counters stop at the top of their range instead of wrapping.
void AddOne(std::int32_t& counter) {
    if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
}

}  // namespace

void PlayerDataManager::Awake() {
    ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true);
    LoadPlayerData();
}

void PlayerDataManager::AddExp(float AmountToAdd) {
    // The check is on the sum, so a NaN or infinite grant leaves experience, level and file
    // untouched. A negative grant can empty the experience but never takes a level away.
    const float sum = CurrentPlayerExp + AmountToAdd;
    if (!std::isfinite(sum)) {
        engine::LogError("Progress: an experience grant of " + std::to_string(AmountToAdd) + " ignored");
        return;
    }
    CurrentPlayerExp = std::max(sum, 0.0f);
    // At most one level per grant; a surplus waits for the next grant.
    if (CurrentPlayerExp >= CurrentMaxExpForNextLevel) {
        // With 2500 needed, 2400 plus 300 leaves 200 and one level more. From 0, a grant of 5200
        // leaves 2700 and one level; the next grant, even a small one, gives the second.
        CurrentPlayerExp -= CurrentMaxExpForNextLevel;
        AddOne(CurrentPlayerLevel);
    }
    // One write: killed in between, the file would hold the new experience with the old level.
    SaveFile::Batch batch;
    SaveFile::Save(Key_CurrentPlayerExp, CurrentPlayerExp);
    SaveFile::Save(Key_CurrentPlayerLevel, CurrentPlayerLevel);
    batch.Commit();
    Update_EXP_And_Level_Text();
}

void PlayerDataManager::Add_TotalNumberGamesPlayed() {
    AddOne(TotalNumberGamesPlayed);
    SaveFile::Save(Key_TotalNumberGamesPlayed, TotalNumberGamesPlayed);
}

void PlayerDataManager::Add_TotalNumberGamesWon() {
    AddOne(TotalNumberGamesWon);
    SaveFile::Save(Key_TotalNumberGamesWon, TotalNumberGamesWon);
}

void PlayerDataManager::SaveNewPlayerName() {
    GlobalVariablesManager::SetPlayerName(SanitizePlayerName(GlobalVariablesManager::PlayerName));
    SaveFile::Save(Key_PlayerName, GlobalVariablesManager::PlayerName);
}

void PlayerDataManager::SetToTrue_Popup_RateTheGameAlreadyShown() {
    Popup_RateTheGame_AlreadyShown = true;
    SaveFile::Save(Key_Popup_RateTheGameAlreadyShown, true);
}

void PlayerDataManager::SetToTRUE_FixUnlockForestSeries_Version1_51_hasBeenApplied() {
    FixUnlockForestSeries_Version1_51_hasBeenApplied = true;
    SaveFile::Save(Key_FixUnlockForestSeries, true);
}

void PlayerDataManager::SetToTrue_ForestSeriesIsUnlocked() {
    ForestSeriesIsUnlocked = true;
    SaveFile::Save(Key_ForestSeriesIsUnlocked, true);
}

void PlayerDataManager::Update_EXP_And_Level_Text() {
    auto s = GlobalVariablesManager::CurrentGameState;
    // In other states the remapped value is not refreshed either, so it keeps its last figure.
    if (s != GameState::Menu && s != GameState::LobbyMultiplayer) return;
    CurrentPlayerExpRemapped = ExtensionMethods::Remap(CurrentPlayerExp, 0, CurrentMaxExpForNextLevel, 0, 1);
    if (IMainMenu* menu = Installed<IMainMenu>::Get()) {
        menu->SetCurrentPlayerExp(CurrentPlayerExpRemapped);
        menu->SetCurrentPlayerLevel(CurrentPlayerLevel);
    }
}

void PlayerDataManager::LoadPlayerData() {
    // Below its floor a stored value loads as the floor (a hand-edited or damaged file).
    CurrentPlayerExp = std::max(SaveFile::Load<float>(Key_CurrentPlayerExp, 0.0f), 0.0f);
    CurrentPlayerLevel = std::max(SaveFile::Load<std::int32_t>(Key_CurrentPlayerLevel, 1), std::int32_t{1});
    // Needs the experience and level loaded just above; the values below play no part in it.
    Update_EXP_And_Level_Text();
    TotalNumberGamesPlayed = std::max(SaveFile::Load<std::int32_t>(Key_TotalNumberGamesPlayed, 0), std::int32_t{0});
    TotalNumberGamesWon = std::max(SaveFile::Load<std::int32_t>(Key_TotalNumberGamesWon, 0), std::int32_t{0});
    GlobalVariablesManager::SetPlayerName(
        SanitizePlayerName(SaveFile::Load<std::string>(Key_PlayerName, std::string(DefaultPlayerName))));
    Popup_RateTheGame_AlreadyShown = SaveFile::Load<bool>(Key_Popup_RateTheGameAlreadyShown, false);
    FixUnlockForestSeries_Version1_51_hasBeenApplied =
        SaveFile::Load<bool>(Key_FixUnlockForestSeries, FixUnlockForestSeries_Version1_51_hasBeenApplied);
    ForestSeriesIsUnlocked = SaveFile::Load<bool>(Key_ForestSeriesIsUnlocked, false);
}

std::string PlayerDataManager::SanitizePlayerName(const std::string& name) {
    std::string out;
    size_t characters = 0;
    // The limit counts code points, not bytes: 24 four-byte characters take 96 bytes. Dropped
    // bytes and control characters don't use it up.
    for (size_t i = 0; i < name.size() && characters < MaxPlayerNameLength;) {
        const size_t len = Utf8SequenceLength(name, i);
        // Moving on by a single byte lets a valid character right behind the broken one survive.
        if (len == 0) {  // broken UTF-8: drop the byte
            ++i;
            continue;
        }
        // C2 85 (U+0085) is dropped, while C2 A0, the no-break space, stays.
        const bool control = len == 1 ? (static_cast<unsigned char>(name[i]) < 0x20 || name[i] == 0x7F)
                                      : (len == 2 && static_cast<unsigned char>(name[i]) == 0xC2 &&
                                         static_cast<unsigned char>(name[i + 1]) < 0xA0);  // U+0080 to U+009F
        if (!control) {
            out.append(name, i, len);
            ++characters;
        }
        i += len;
    }
    // Also true when nothing is left, so a name made only of control characters becomes the
    // default.
    if (out.find_first_not_of(" \t") == std::string::npos) return DefaultPlayerName;
    return out;
}

}  // namespace game
