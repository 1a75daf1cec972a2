/*
 * Turns the shared enumerations into text and back through name tables indexed by the enumerator's
 * number. NameOf reads a table by position and Parse searches it, both taking the length from the
 * array's type. Beside them stand the shared event options, the reset of the run state and a
 * linear range map.
 */
#include "game/managers/GlobalVariablesManager.h"

#include <cmath>

namespace game {
namespace {

// A value beyond the table gives an empty string, never a null pointer. A negative one becomes a
// huge size_t and fails the same test.
template <class E, size_t N>
const char* NameOf(E v, const char* const (&names)[N]) {
    auto i = static_cast<size_t>(v);
    return i < N ? names[i] : "";
}

// The tables must keep the order of their enums: StartScreen is 11 and so has to be the twelfth
// name. A name inserted earlier would shift all later ones, and the compiler would not notice.
const char* const kGameState[] = {"None", "Menu", "SoloLoading", "DebugSolo", "DebugMultiplayer", "LobbyMultiplayer",
                                  "VS_AI_InGame", "VS_AI_EndGame", "MultiplayerLoading", "MultiplayerInGame",
                                  "MultiplayerEndOfGame", "StartScreen"};
const char* const kDecor[] = {"Decor_Desert", "Decor_Forest"};
const char* const kSeries[] = {"Desert_Series", "Forest_Series"};
const char* const kChallenges[] = {"Challenge_None", "Challenge_DesertMidday", "Challenge_DesertSunset",
                                   "Challenge_ForestMidday", "Challenge_ForestSunset"};
const char* const kLanguages[] = {"English", "Portuguese", "French", "Hindi", "Thai", "Indonesian", "Korean"};
const char* const kItemType[] = {"Item_Color", "Item_Hat", "Item_Necklaces"};
const char* const kItemColor[] = {"None", "Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Black", "Silver", "Gold"};
const char* const kItemHat[] = {"None", "Cowboy_Hat", "Cap_Hat", "Propeller_Hat", "Party_Hat"};
const char* const kItemNecklace[] = {"None", "CubanChain_Gold", "Pendant_DollarSign", "Pendant_DogTags"};

// The match is exact and case-sensitive: "French" stores value 2, while "french" returns false and
// leaves *out untouched, so a default the caller put there survives a miss.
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

const net::RaiseEventOptions& GlobalVariablesManager::DefaultRaiseEventOptions() {
    // Built on the first call and then shared; C++ runs the initialiser of a local static once,
    // even when threads race for it.
    static const net::RaiseEventOptions options = [] {
        net::RaiseEventOptions o;
        o.receivers = net::Receivers::All;
        return o;
    }();
    return options;
}

// The values repeat the initialisers in the class, so a new static member needs its line here too,
// or it carries over from one test to the next.
void GlobalVariablesManager::ResetForTests() {
    CurrentGameState = GameState::None;
    CurrentDecor = Decor::Decor_Desert;
    isDebug = false;
    CurrentCamera.Reset();
    CurrentCameraLockOn.Reset();
    LocalPlayerInstance.Reset();
    LocalPlayerManagerInstance.Reset();
    LocalPlayerCombatInstance.Reset();
    OpponentPlayerInstance.Reset();
    OpponentPlayerCombatInstance.Reset();
    OpponentPlayerAnimator.Reset();
    SpawnPositionPlayer1.Reset();
    SpawnPositionPlayer2.Reset();
    AMenuIsAlreadyOpen = false;
    HealthBar_Player1.Reset();
    HealthBar_Player2.Reset();
    HealthBarFillAmount_LEFT.Reset();
    HealthBarFillAmount_RIGHT.Reset();
    HealthBarFillAmount_LEFT_Damage.Reset();
    HealthBarFillAmount_RIGHT_Damage.Reset();
    CurrentMissionIndex = 0;
    CurrentChallenge = Challenges::Challenge_None;
    CurrentSeries = Series::Desert_Series;
    PlayerName.clear();
    Player1_Name_Text.Reset();
    Player2_Name_Text.Reset();
}

float ExtensionMethods::Remap(float v, float a1, float b1, float a2, float b2) {
    float span = b1 - a1;
    if (span == 0.0f) return a2;
    // For example, 5 from [0, 10] onto [100, 200] gives 0.5 * 100 + 100 = 150, and 15 gives 250,
    // past the end of the range.
    return (v - a1) / span * (b2 - a2) + a2;
}

}  // namespace game
