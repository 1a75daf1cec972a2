#pragma once
// Experience, level, fight counters, the profile name and three one-time flags.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace game {

class PlayerDataManager : public engine::Component {
public:
    static inline engine::Ref<PlayerDataManager> instance;

    static constexpr const char* Key_CurrentPlayerExp = "CurrentPlayerExp";
    static constexpr const char* Key_CurrentPlayerLevel = "CurrentPlayerLevel";
    static constexpr const char* Key_TotalNumberGamesPlayed = "TotalNumberGamesPlayed";
    static constexpr const char* Key_TotalNumberGamesWon = "TotalNumberGamesWon";
    static constexpr const char* Key_PlayerName = "PlayerName";
    static constexpr const char* Key_Popup_RateTheGameAlreadyShown = "Popup_RateTheGameAlreadyShown";
    static constexpr const char* Key_FixUnlockForestSeries = "FixUnlockForestSeries_Version_1_51";
    static constexpr const char* Key_ForestSeriesIsUnlocked = "ForestSeriesIsUnlocked";
    static constexpr const char* DefaultPlayerName = "Player";
    static constexpr size_t MaxPlayerNameLength = 24;

    std::int32_t CurrentPlayerLevel = 1;
    float CurrentPlayerExp = 0;
    float CurrentPlayerExpRemapped = 0;
    float CurrentMaxExpForNextLevel = 2500;  // the same for every level
    std::int32_t TotalNumberGamesPlayed = 0;
    std::int32_t TotalNumberGamesWon = 0;
    bool Popup_RateTheGame_AlreadyShown = false;
    bool FixUnlockForestSeries_Version1_51_hasBeenApplied = false;
    bool ForestSeriesIsUnlocked = false;

    // A duplicate loads too, before it goes.
    void Awake() override;

    void AddExp(float AmountToAdd);
    void Add_TotalNumberGamesPlayed();
    void Add_TotalNumberGamesWon();
    void SaveNewPlayerName();
    void SetToTrue_Popup_RateTheGameAlreadyShown();
    void SetToTRUE_FixUnlockForestSeries_Version1_51_hasBeenApplied();
    void SetToTrue_ForestSeriesIsUnlocked();
    std::int32_t Get_TotalNumberGamesPlayed() const { return TotalNumberGamesPlayed; }
    std::int32_t Get_TotalNumberGamesWon() const { return TotalNumberGamesWon; }
    bool Get_Popup_RateTheGameAlreadyShown() const { return Popup_RateTheGame_AlreadyShown; }
    bool Get_FixUnlockForestSeries_Version1_51_hasBeenApplied() const {
        return FixUnlockForestSeries_Version1_51_hasBeenApplied;
    }
    bool Get_ForestSeriesIsUnlocked() const { return ForestSeriesIsUnlocked; }
    // Only in Menu and LobbyMultiplayer.
    void Update_EXP_And_Level_Text();
    void LoadPlayerData();

    // Valid UTF-8 only (broken bytes dropped), control characters out, at most
    // MaxPlayerNameLength characters, and "Player" for an empty or blank name. For the
    // save file's name and for nicknames from the network alike.
    static std::string SanitizePlayerName(const std::string& name);
};

}  // namespace game
