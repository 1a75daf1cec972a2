#pragma once
// Process-wide run state and the shared enumerations. Nothing here is saved.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "net/RaiseEventOptions.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace game {

class PlayerManager;
class PlayerCombat;

enum class GameState {
    None = 0,
    Menu = 1,
    SoloLoading = 2,
    DebugSolo = 3,
    DebugMultiplayer = 4,
    LobbyMultiplayer = 5,
    VS_AI_InGame = 6,
    VS_AI_EndGame = 7,
    MultiplayerLoading = 8,
    MultiplayerInGame = 9,
    MultiplayerEndOfGame = 10,
    StartScreen = 11,
};
constexpr int GameStateCount = 12;

// Value names are the midday decor scene names; "_Sunset" names the variant.
enum class Decor { Decor_Desert = 0, Decor_Forest = 1 };
constexpr int DecorCount = 2;

enum class Series { Desert_Series = 0, Forest_Series = 1 };
constexpr int SeriesCount = 2;

enum class Challenges {
    Challenge_None = 0,
    Challenge_DesertMidday = 1,
    Challenge_DesertSunset = 2,
    Challenge_ForestMidday = 3,
    Challenge_ForestSunset = 4,
};
constexpr int ChallengesCount = 5;

// Value names are the language columns of the translation table.
enum class Languages { English = 0, Portuguese = 1, French = 2, Hindi = 3, Thai = 4, Indonesian = 5, Korean = 6 };
constexpr int LanguagesCount = 7;

// Customisation items; None means nothing of that kind is worn and is always owned.
enum class Item_Type { Item_Color = 0, Item_Hat = 1, Item_Necklaces = 2 };
enum class Item_Color { None = 0, Red = 1, Orange = 2, Yellow = 3, Green = 4, Blue = 5, Purple = 6, Black = 7, Silver = 8, Gold = 9 };
enum class Item_Hat { None = 0, Cowboy_Hat = 1, Cap_Hat = 2, Propeller_Hat = 3, Party_Hat = 4 };
enum class Item_Necklace { None = 0, CubanChain_Gold = 1, Pendant_DollarSign = 2, Pendant_DogTags = 3 };
constexpr int Item_TypeCount = 3;
constexpr int Item_ColorCount = 10;
constexpr int Item_HatCount = 5;
constexpr int Item_NecklaceCount = 4;

// Value names as text (scene names, language names, analytics parameters).
const char* ToString(GameState v);
const char* ToString(Decor v);
const char* ToString(Series v);
const char* ToString(Challenges v);
const char* ToString(Languages v);
const char* ToString(Item_Type v);
const char* ToString(Item_Color v);
const char* ToString(Item_Hat v);
const char* ToString(Item_Necklace v);
// Name to value; false when the name is not one of the values.
bool TryParseLanguage(const std::string& name, Languages* out);
bool TryParseDecor(const std::string& name, Decor* out);

class GlobalVariablesManager {
public:
    GlobalVariablesManager() = delete;

    static inline GameState CurrentGameState = GameState::None;
    static inline Decor CurrentDecor = Decor::Decor_Desert;
    static inline bool isDebug = false;
    static inline engine::Ref<engine::GameObject> CurrentCamera;
    static inline engine::Ref<engine::GameObject> CurrentCameraLockOn;
    static inline engine::Ref<engine::GameObject> LocalPlayerInstance;
    static inline engine::Ref<PlayerManager> LocalPlayerManagerInstance;
    static inline engine::Ref<PlayerCombat> LocalPlayerCombatInstance;
    static inline engine::Ref<engine::GameObject> OpponentPlayerInstance;
    static inline engine::Ref<PlayerCombat> OpponentPlayerCombatInstance;
    static inline engine::Ref<engine::Animator> OpponentPlayerAnimator;
    static inline engine::Ref<engine::GameObject> SpawnPositionPlayer1;
    static inline engine::Ref<engine::GameObject> SpawnPositionPlayer2;
    static inline bool AMenuIsAlreadyOpen = false;
    static inline engine::Ref<engine::GameObject> HealthBar_Player1;
    static inline engine::Ref<engine::GameObject> HealthBar_Player2;
    static inline engine::Ref<engine::Image> HealthBarFillAmount_LEFT;
    static inline engine::Ref<engine::Image> HealthBarFillAmount_RIGHT;
    static inline engine::Ref<engine::Image> HealthBarFillAmount_LEFT_Damage;
    static inline engine::Ref<engine::Image> HealthBarFillAmount_RIGHT_Damage;
    static inline std::int32_t CurrentMissionIndex = 0;
    static inline Challenges CurrentChallenge = Challenges::Challenge_None;
    static inline Series CurrentSeries = Series::Desert_Series;
    static inline std::string PlayerName;
    static inline engine::Ref<engine::Text> Player1_Name_Text;
    static inline engine::Ref<engine::Text> Player2_Name_Text;
    // Every match event goes to all receivers, the sender included. Shared, never changed.
    static const net::RaiseEventOptions& DefaultRaiseEventOptions();

    static constexpr std::uint8_t RaiseEvent_PlayerDeath = 1;
    static constexpr std::uint8_t RaiseEvent_PlayerReset = 2;
    static constexpr std::uint8_t RaiseEvent_StartFight = 3;
    static constexpr std::uint8_t RaiseEvent_IncreaseSpecialAttack = 4;

    // Back to the starting values (tests; a real run never resets the run state).
    static void ResetForTests();
};

class ExtensionMethods {
public:
    // Unclamped linear map of v from [a1, b1] onto [a2, b2]. An empty first range
    // gives a2 instead of dividing by zero.
    static float Remap(float v, float a1, float b1, float a2, float b2);
};

}  // namespace game
