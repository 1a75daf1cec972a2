/*
 * Turns the shared enumerations into text and back, and holds the longer functions of the run
 * state. The name tables are indexed by enumerator value: NameOf reads one entry, Parse searches
 * for the entry and returns its index as the value. A table out of step with its enumeration
 * therefore gives wrong names and wrong parses without any error.
 */
#include "game/state/GlobalVariablesManager.h"

#include <cmath>

namespace game {
namespace {

// A negative value becomes a huge size_t and fails the range check like one that is too large.
// Both give an empty string, never null, so callers such as GameStateLog::Line can append the
// result directly.
template <class E, size_t N>
const char* NameOf(E v, const char* const (&names)[N]) {
    auto i = static_cast<size_t>(v);
    return i < N ? names[i] : "";
}

// Entry i names the enumerator with value i, so a new state needs its name at the same position: 6
// gives "VS_AI_InGame".
const char* const kGameState[] = {"None",
                                  "Menu",
                                  "SoloLoading",
                                  "DebugSolo",
                                  "DebugMultiplayer",
                                  "LobbyMultiplayer",
                                  "VS_AI_InGame",
                                  "VS_AI_EndGame",
                                  "MultiplayerLoading",
                                  "MultiplayerInGame",
                                  "MultiplayerEndOfGame",
                                  "StartScreen"};
const char* const kDecor[] = {"Decor_Desert", "Decor_Forest"};
const char* const kSeries[] = {"Desert_Series", "Forest_Series"};
const char* const kChallenges[] = {"Challenge_None", "Challenge_DesertMidday", "Challenge_DesertSunset",
                                   "Challenge_ForestMidday", "Challenge_ForestSunset"};
const char* const kLanguages[] = {"English", "Portuguese", "French", "Hindi", "Thai", "Indonesian", "Korean"};
const char* const kItemType[] = {"Item_Color", "Item_Hat", "Item_Necklaces"};
const char* const kItemColor[] = {"None", "Red",    "Orange", "Yellow", "Green",
                                  "Blue", "Purple", "Black",  "Silver", "Gold"};
const char* const kItemHat[] = {"None", "Cowboy_Hat", "Cap_Hat", "Propeller_Hat", "Party_Hat"};
const char* const kItemNecklace[] = {"None", "CubanChain_Gold", "Pendant_DollarSign", "Pendant_DogTags"};

// Compares exactly, case included: "French" gives index 2, "french" gives false. On false *out
// keeps what it held.
template <class E, size_t N>
bool Parse(const std::string& name, const char* const (&names)[N], E* out) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) {
            *out = static_cast<E>(i);
            return true;
        }
    return false;
}

}  // namespace

const char* ToString(GameState v) { return NameOf(v, kGameState); }
const char* ToString(Decor v) { return NameOf(v, kDecor); }
const char* ToString(Series v) { return NameOf(v, kSeries); }
const char* ToString(Challenges v) { return NameOf(v, kChallenges); }
const char* ToString(Languages v) { return NameOf(v, kLanguages); }
const char* ToString(Item_Type v) { return NameOf(v, kItemType); }
const char* ToString(Item_Color v) { return NameOf(v, kItemColor); }
const char* ToString(Item_Hat v) { return NameOf(v, kItemHat); }
const char* ToString(Item_Necklace v) { return NameOf(v, kItemNecklace); }
bool TryParseLanguage(const std::string& name, Languages* out) { return Parse(name, kLanguages, out); }
bool TryParseDecor(const std::string& name, Decor* out) { return Parse(name, kDecor, out); }

// Built by the lambda on the first call and kept for the life of the process, so the returned
// reference stays valid.
const net::RaiseEventOptions& GlobalVariablesManager::DefaultRaiseEventOptions() {
    static const net::RaiseEventOptions options = [] {
        net::RaiseEventOptions o;
        o.receivers = net::Receivers::All;
        return o;
    }();
    return options;
}

// Writes the fields directly and does not touch the last state logged, so an installed watch
// reports the return to None as a change. A field added to the class needs its line here.
void GlobalVariablesManager::ResetForTests() {
    currentGameState_ = GameState::None;
    currentDecor_ = Decor::Decor_Desert;
    isDebug_ = false;
    currentCamera_.Reset();
    currentCameraLockOn_.Reset();
    localPlayerInstance_.Reset();
    localPlayerManagerInstance_.Reset();
    localPlayerCombatInstance_.Reset();
    opponentPlayerInstance_.Reset();
    opponentPlayerCombatInstance_.Reset();
    opponentPlayerAnimator_.Reset();
    spawnPositionPlayer1_.Reset();
    spawnPositionPlayer2_.Reset();
    aMenuIsAlreadyOpen_ = false;
    healthBar_Player1_.Reset();
    healthBar_Player2_.Reset();
    healthBarFillAmount_LEFT_.Reset();
    healthBarFillAmount_RIGHT_.Reset();
    healthBarFillAmount_LEFT_Damage_.Reset();
    healthBarFillAmount_RIGHT_Damage_.Reset();
    currentMissionIndex_ = 0;
    currentChallenge_ = Challenges::Challenge_None;
    currentSeries_ = Series::Desert_Series;
    playerName_.clear();
    player1_Name_Text_.Reset();
    player2_Name_Text_.Reset();
}

// Example: v = 15 from [0, 10] onto [0, 1] gives 15 / 10 * 1 + 0 = 1.5, outside the target range.
// A reversed range works too, as span is then just negative.
float ExtensionMethods::Remap(float v, float a1, float b1, float a2, float b2) {
    float span = b1 - a1;
    if (span == 0.0f) return a2;
    return (v - a1) / span * (b2 - a2) + a2;
}

}  // namespace game
