// The connection-error road: when the service refuses this device's own fighter, or shuts
// down, the device leaves the room, books nothing, and the way back ends on the fight-mode
// menu with the connection-error popup, whose OK leaves the mode buttons to try again.
#include "OnlineTestSupport.h"
#include "engine/save/SaveFile.h"
#include "game/managers/PlayerDataManager.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

class ConnectionErrorTest : public matchtest::OnlineWorld {
protected:
    // Nothing of a fight reached the save file or the analytics.
    void ExpectNothingBooked() {
        SaveFile::Reload();
        EXPECT_EQ(SaveFile::Load<std::int32_t>("TotalNumberGamesPlayed", 0), 0);
        EXPECT_EQ(SaveFile::Load<std::int32_t>("TotalNumberGamesWon", 0), 0);
        EXPECT_EQ(SaveFile::Load<std::int32_t>("CurrentPlayerGold", 0), 0);
    }
    // Back on the fight-mode menu with the popup; its OK leaves the mode buttons.
    void ExpectTheConnectionErrorPopup(MultiplayerManager& mm) {
        ASSERT_TRUE(Pump([&] { return Shown(mm.Menu.Screens.Popup_ErrorLobby); }, 15000))
            << "no connection-error popup";
        EXPECT_FALSE(Own().IsConnected());
        EXPECT_EQ(GVM::CurrentGameState, GameState::Menu);
        EXPECT_TRUE(Shown(mm.Menu.Screens.MainMenu_ModeSelection));
        EXPECT_FALSE(Shown(mm.EndOfFight.Screens.EndGame_Screen));
        EXPECT_FALSE(mm.Round.hasConnectionError) << "the next attempt starts clean";
        mm.OnClick_Button_OK_ErrorConnection();
        EXPECT_FALSE(Shown(mm.Menu.Screens.Popup_ErrorLobby));
        EXPECT_TRUE(Shown(mm.Menu.Screens.MainMenu_ModeSelection));
    }
};

TEST_F(ConnectionErrorTest, TheServiceRefusingTheOwnFighterLeavesTheRoomAndBooksNothing) {
    // The service's object cache is full: every spawn is refused, the fighter's first.
    StartService([](net::server::ServiceSettings& s) { s.server.limits.rooms.maxCacheBytes = 1; });
    LogCapture log;
    MultiplayerManager& mm = CreateManager();
    mm.StartCoroutine(mm.Play_Online1v1());
    ASSERT_TRUE(Pump([&] { return log.Contains("the service refused this device's fighter"); }, 10000));
    ExpectTheConnectionErrorPopup(mm);
    ExpectNothingBooked();
}

// A refused shot or lobby opponent changes nothing; a refusal the client could not lay at
// one spawn is the fighter's only while the match loads (it spawns nothing else then).
TEST_F(ConnectionErrorTest, OnlyTheOwnFightersRefusalEndsTheMatch) {
    MultiplayerManager& mm = CreatorInLobby();
    const std::int32_t ownView = mm.Context.LocalPlayerManager->networkView()->ViewID();
    struct Case {
        const char* templateName;
        std::int32_t viewId;
    };
    for (const Case& c : {Case{"Projectile", ownView + 5}, Case{"PlayerVariantAI", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.templateName);
        mm.OnInstantiateFailed(net::SpawnRefusal{net::ErrorCode::ServerFull, "", c.templateName, c.viewId});
        PumpSeconds(0.2f);
        EXPECT_TRUE(Own().InRoom());
        EXPECT_FALSE(mm.Round.hasConnectionError);
    }
    GVM::SetCurrentGameState(GameState::MultiplayerLoading);
    mm.OnInstantiateFailed(net::SpawnRefusal{net::ErrorCode::ServerFull, "", "", 0});
    ExpectTheConnectionErrorPopup(mm);
    ExpectNothingBooked();
}

TEST_F(ConnectionErrorTest, TheServiceShuttingDownEndsTheLobbyWithThePopup) {
    MultiplayerManager& mm = CreatorInLobby();
    service->Stop(20);
    ExpectTheConnectionErrorPopup(mm);
    ExpectNothingBooked();
}

// The service going away makes the other player leave first: that is no win (nor a loss
// for a joiner that is not the master), and no opponent-left end is booked.
TEST_F(ConnectionErrorTest, AnOpponentLeavingJustBeforeTheShutdownWinsNothing) {
    MultiplayerManager& mm = CreatorInLobby();
    Peer& joiner = ConnectPeer("Joiner");
    JoinManagersRoom(joiner);
    ASSERT_TRUE(Pump([&] { return Shown(mm.Online.Screens.Popup_OpponentFound); }));
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    joiner.client->Disconnect();
    ASSERT_TRUE(Pump([&] { return mm.Round.OnlineOpponentLeftTheGame; }));
    service->Stop(20);
    ExpectTheConnectionErrorPopup(mm);
    EXPECT_FALSE(Shown(mm.EndOfFight.Screens.EndGame_Victory));
    EXPECT_FALSE(mm.PlayerLocalWonLastFight);
    ExpectNothingBooked();
}

}  // namespace
