/*
 * Keeps what the parts of a run share: the game state, the chosen decor, series, challenge and
 * mission, the two fighters, and the cameras and interface objects of a fight. Each value is a
 * private static field with a public const reference for reading and a setter for writing, so
 * users need no instance and no order of construction. The setters store and do nothing more:
 * related values are not kept in step, and nobody is told of a change. The enumerations have
 * hand-kept counts beside them and name tables in the .cpp, and all three have to change together.
 */
#pragma once
// Process-wide run state and the shared enumerations. Nothing here is saved.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "net/codec/RaiseEventOptions.h"

namespace engine {
// Declared only, since this header just holds Refs to these types; code that calls their members
// includes the full headers itself.
class Animator;
class Image;
class Text;
}  // namespace engine

namespace game {

class PlayerManager;
class PlayerCombat;

// The numbers index the name table behind ToString. A new state goes at the end, with its name
// added there and GameStateCount raised; without the name, ToString gives an empty string.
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
// One more than the highest value: StartScreen is 11, so 12. The compiler does not check it
// against the enumeration.
constexpr int GameStateCount = 12;

// Value names are the midday decor scene names; "_Sunset" names the variant.
enum class Decor { Decor_Desert = 0, Decor_Forest = 1 };
constexpr int DecorCount = 2;

// Numbered like Decor, 0 for desert and 1 for forest, but a separate type: going from one to the
// other takes an explicit cast and relies on both orders staying equal.
enum class Series { Desert_Series = 0, Forest_Series = 1 };
constexpr int SeriesCount = 2;

// Two for each decor, midday before sunset: 1 and 2 are desert, 3 and 4 forest. 0 stands for no
// challenge, so a loop over the real ones starts at 1.
enum class Challenges {
    Challenge_None = 0,
    Challenge_DesertMidday = 1,
    Challenge_DesertSunset = 2,
    Challenge_ForestMidday = 3,
    Challenge_ForestSunset = 4,
};
// Includes Challenge_None, so there are four real challenges.
constexpr int ChallengesCount = 5;

// Value names are the language columns of the translation table.
enum class Languages { English = 0, Portuguese = 1, French = 2, Hindi = 3, Thai = 4, Indonesian = 5, Korean = 6 };
// The upper bound for language numbers coming from buttons: StartManager accepts 0 to 6 and
// refuses 7. Raising it without adding an enumerator would let an invalid value through the cast
// there.
constexpr int LanguagesCount = 7;

// Customisation items; None means nothing of that kind is worn and is always owned.
enum class Item_Type { Item_Color = 0, Item_Hat = 1, Item_Necklaces = 2 };
// None is 0 here and in the hat and necklace enumerations; being scoped, the three cannot be mixed
// up without a cast.
enum class Item_Color {
    None = 0,
    Red = 1,
    Orange = 2,
    Yellow = 3,
    Green = 4,
    Blue = 5,
    Purple = 6,
    Black = 7,
    Silver = 8,
    Gold = 9
};
enum class Item_Hat { None = 0, Cowboy_Hat = 1, Cap_Hat = 2, Propeller_Hat = 3, Party_Hat = 4 };
enum class Item_Necklace { None = 0, CubanChain_Gold = 1, Pendant_DollarSign = 2, Pendant_DogTags = 3 };
// Unlike the three counts below it, this one has no None in it: all three item types are real
// kinds.
constexpr int Item_TypeCount = 3;
// This and the next two include None, which leaves nine colours, four hats and three necklaces to
// wear.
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
// The name must match exactly, and *out is left as it was on false, so test the result before
// using it.
bool TryParseDecor(const std::string& name, Decor* out);

// The run state: every value reads as a field (GlobalVariablesManager::CurrentGameState)
// and is written only through its setter, so that a write is easy to find. Nothing
// here is saved.
class GlobalVariablesManager {
    // The fields come before the public references because the initializer of a static member can
    // only name members already declared above it.
    static inline GameState currentGameState_ = GameState::None;
    static inline Decor currentDecor_ = Decor::Decor_Desert;
    static inline bool isDebug_ = false;
    // The Refs start empty and stay so until their setter is called, so readers have to allow for
    // an empty one.
    static inline engine::Ref<engine::GameObject> currentCamera_;
    static inline engine::Ref<engine::GameObject> currentCameraLockOn_;
    static inline engine::Ref<engine::GameObject> localPlayerInstance_;
    static inline engine::Ref<PlayerManager> localPlayerManagerInstance_;
    static inline engine::Ref<PlayerCombat> localPlayerCombatInstance_;
    static inline engine::Ref<engine::GameObject> opponentPlayerInstance_;
    static inline engine::Ref<PlayerCombat> opponentPlayerCombatInstance_;
    static inline engine::Ref<engine::Animator> opponentPlayerAnimator_;
    static inline engine::Ref<engine::GameObject> spawnPositionPlayer1_;
    static inline engine::Ref<engine::GameObject> spawnPositionPlayer2_;
    static inline bool aMenuIsAlreadyOpen_ = false;
    static inline engine::Ref<engine::GameObject> healthBar_Player1_;
    static inline engine::Ref<engine::GameObject> healthBar_Player2_;
    // Images are stored here, not amounts. Each side has a main one and a Damage one; nothing in
    // this class ties LEFT or RIGHT to player 1 or 2.
    static inline engine::Ref<engine::Image> healthBarFillAmount_LEFT_;
    static inline engine::Ref<engine::Image> healthBarFillAmount_RIGHT_;
    static inline engine::Ref<engine::Image> healthBarFillAmount_LEFT_Damage_;
    static inline engine::Ref<engine::Image> healthBarFillAmount_RIGHT_Damage_;
    static inline std::int32_t currentMissionIndex_ = 0;
    static inline Challenges currentChallenge_ = Challenges::Challenge_None;
    static inline Series currentSeries_ = Series::Desert_Series;
    static inline std::string playerName_;
    static inline engine::Ref<engine::Text> player1_Name_Text_;
    static inline engine::Ref<engine::Text> player2_Name_Text_;

public:
    // Everything here is static, so an instance would have no use and cannot be made.
    GlobalVariablesManager() = delete;

    // Refers to the private field itself, so it shows each later write. Code that needs the old
    // value copies it before the setter runs, as SetGameState does with its from.
    static inline const GameState& CurrentGameState = currentGameState_;
    static inline const Decor& CurrentDecor = currentDecor_;
    static inline const bool& isDebug = isDebug_;
    static inline const engine::Ref<engine::GameObject>& CurrentCamera = currentCamera_;
    static inline const engine::Ref<engine::GameObject>& CurrentCameraLockOn = currentCameraLockOn_;
    static inline const engine::Ref<engine::GameObject>& LocalPlayerInstance = localPlayerInstance_;
    static inline const engine::Ref<PlayerManager>& LocalPlayerManagerInstance = localPlayerManagerInstance_;
    static inline const engine::Ref<PlayerCombat>& LocalPlayerCombatInstance = localPlayerCombatInstance_;
    static inline const engine::Ref<engine::GameObject>& OpponentPlayerInstance = opponentPlayerInstance_;
    static inline const engine::Ref<PlayerCombat>& OpponentPlayerCombatInstance = opponentPlayerCombatInstance_;
    static inline const engine::Ref<engine::Animator>& OpponentPlayerAnimator = opponentPlayerAnimator_;
    static inline const engine::Ref<engine::GameObject>& SpawnPositionPlayer1 = spawnPositionPlayer1_;
    static inline const engine::Ref<engine::GameObject>& SpawnPositionPlayer2 = spawnPositionPlayer2_;
    static inline const bool& AMenuIsAlreadyOpen = aMenuIsAlreadyOpen_;
    static inline const engine::Ref<engine::GameObject>& HealthBar_Player1 = healthBar_Player1_;
    static inline const engine::Ref<engine::GameObject>& HealthBar_Player2 = healthBar_Player2_;
    static inline const engine::Ref<engine::Image>& HealthBarFillAmount_LEFT = healthBarFillAmount_LEFT_;
    static inline const engine::Ref<engine::Image>& HealthBarFillAmount_RIGHT = healthBarFillAmount_RIGHT_;
    static inline const engine::Ref<engine::Image>& HealthBarFillAmount_LEFT_Damage = healthBarFillAmount_LEFT_Damage_;
    static inline const engine::Ref<engine::Image>& HealthBarFillAmount_RIGHT_Damage =
        healthBarFillAmount_RIGHT_Damage_;
    static inline const std::int32_t& CurrentMissionIndex = currentMissionIndex_;
    static inline const Challenges& CurrentChallenge = currentChallenge_;
    static inline const Series& CurrentSeries = currentSeries_;
    // A reference kept to this string changes with the next SetPlayerName; copy it to keep the
    // name.
    static inline const std::string& PlayerName = playerName_;
    static inline const engine::Ref<engine::Text>& Player1_Name_Text = player1_Name_Text_;
    static inline const engine::Ref<engine::Text>& Player2_Name_Text = player2_Name_Text_;
    // Every match event goes to all receivers, the sender included. Shared, never changed.
    static const net::RaiseEventOptions& DefaultRaiseEventOptions();

    // The codes tell the match events apart, so they must stay different from one another and fit
    // in one byte.
    static constexpr std::uint8_t RaiseEvent_PlayerDeath = 1;
    static constexpr std::uint8_t RaiseEvent_PlayerReset = 2;
    static constexpr std::uint8_t RaiseEvent_StartFight = 3;
    static constexpr std::uint8_t RaiseEvent_IncreaseSpecialAttack = 4;

    // A state written here is logged by the game-state watch at the end of the frame;
    // SetGameState (GameStateLog.h) writes and logs at once.
    static void SetCurrentGameState(GameState value) { currentGameState_ = value; }
    // Changes the decor alone; CurrentSeries and CurrentChallenge keep their values, and a caller
    // that needs them to agree sets each one.
    static void SetCurrentDecor(Decor value) { currentDecor_ = value; }
    static void SetIsDebug(bool value) { isDebug_ = value; }
    static void SetCurrentCamera(const engine::Ref<engine::GameObject>& value) { currentCamera_ = value; }
    static void SetCurrentCameraLockOn(const engine::Ref<engine::GameObject>& value) { currentCameraLockOn_ = value; }
    // Does not look up the fighter's components: the manager and combat Refs have their own
    // setters, and until those run they still refer to the previous fighter.
    static void SetLocalPlayerInstance(const engine::Ref<engine::GameObject>& value) { localPlayerInstance_ = value; }
    static void SetLocalPlayerManagerInstance(const engine::Ref<PlayerManager>& value) {
        localPlayerManagerInstance_ = value;
    }
    static void SetLocalPlayerCombatInstance(const engine::Ref<PlayerCombat>& value) {
        localPlayerCombatInstance_ = value;
    }
    // As with the local fighter, the combat and animator Refs are set separately and do not follow
    // this one.
    static void SetOpponentPlayerInstance(const engine::Ref<engine::GameObject>& value) {
        opponentPlayerInstance_ = value;
    }
    static void SetOpponentPlayerCombatInstance(const engine::Ref<PlayerCombat>& value) {
        opponentPlayerCombatInstance_ = value;
    }
    static void SetOpponentPlayerAnimator(const engine::Ref<engine::Animator>& value) {
        opponentPlayerAnimator_ = value;
    }
    static void SetSpawnPositionPlayer1(const engine::Ref<engine::GameObject>& value) { spawnPositionPlayer1_ = value; }
    static void SetSpawnPositionPlayer2(const engine::Ref<engine::GameObject>& value) { spawnPositionPlayer2_ = value; }
    // A flag, not a count: two menus opening and one closing leave it false while the other is
    // still open.
    static void SetAMenuIsAlreadyOpen(bool value) { aMenuIsAlreadyOpen_ = value; }
    static void SetHealthBar_Player1(const engine::Ref<engine::GameObject>& value) { healthBar_Player1_ = value; }
    static void SetHealthBar_Player2(const engine::Ref<engine::GameObject>& value) { healthBar_Player2_ = value; }
    static void SetHealthBarFillAmount_LEFT(const engine::Ref<engine::Image>& value) {
        healthBarFillAmount_LEFT_ = value;
    }
    static void SetHealthBarFillAmount_RIGHT(const engine::Ref<engine::Image>& value) {
        healthBarFillAmount_RIGHT_ = value;
    }
    static void SetHealthBarFillAmount_LEFT_Damage(const engine::Ref<engine::Image>& value) {
        healthBarFillAmount_LEFT_Damage_ = value;
    }
    static void SetHealthBarFillAmount_RIGHT_Damage(const engine::Ref<engine::Image>& value) {
        healthBarFillAmount_RIGHT_Damage_ = value;
    }
    // Stored without a range check, so a negative index or one past the last mission is kept as
    // given.
    static void SetCurrentMissionIndex(std::int32_t value) { currentMissionIndex_ = value; }
    static void SetCurrentChallenge(Challenges value) { currentChallenge_ = value; }
    static void SetCurrentSeries(Series value) { currentSeries_ = value; }
    // Copies the text, an empty one included, so the argument need not outlive the call. The name
    // labels on screen are not updated.
    static void SetPlayerName(const std::string& value) { playerName_ = value; }
    static void SetPlayer1_Name_Text(const engine::Ref<engine::Text>& value) { player1_Name_Text_ = value; }
    static void SetPlayer2_Name_Text(const engine::Ref<engine::Text>& value) { player2_Name_Text_ = value; }

    // Back to the starting values (tests; a real run never resets the run state).
    static void ResetForTests();
};

// Holds no state; the result depends on the arguments alone.
class ExtensionMethods {
public:
    // Unclamped linear map of v from [a1, b1] onto [a2, b2]. An empty first range
    // gives a2 instead of dividing by zero.
    static float Remap(float v, float a1, float b1, float a2, float b2);
};

}  // namespace game
