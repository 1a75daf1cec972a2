// The online road against the real room service: the checks before connecting, the
// matchmaking delay after a win, the creator's waiting lobby and its popup with the
// countdown, accept and refuse, the joiner's popup and back button, and the ways out of
// a room by state.
#include "OnlineTestSupport.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchButton.h"
#include "engine/ui/UI.h"
#include "engine/ui/UILayout.h"
#include "game/managers/RemoteSettingsManager.h"
#include "engine/core/Random.h"
#include "net/client/RoomInfo.h"
#include "services/RemoteConfig.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

class OnlineTest : public matchtest::OnlineWorld {};

// ---- the checks ---------------------------------------------------------------------------

struct CheckCase {
    const char* what;
    bool internet;
    bool onlineOn;
    bool latest;
    const char* refusal;  // null: it connects
    int fetches;          // the remote settings' fetches it took
};

class OnlineChecksTest : public matchtest::OnlineWorld, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(OnlineChecksTest, TheAnswersComeInOrderAndEachRefusalShowsItsPopup) {
    const CheckCase& c = GetParam();
    auto& rc = services::ServicesSettings::Edit().remoteConfig;
    rc.values = {{"isOnlineModeAvailable", c.onlineOn}};
    if (!c.latest) {
        rc.latestVersionIsApplicationVersion = false;
        rc.values["LatestGameVersion"] = "0.0.1-old";
    }
    if (!c.internet) Application::SetInternetReachability(NetworkReachability::NotReachable);
    MultiplayerManager& mm = CreateManager();
    const int fetchesBefore = services::RemoteConfig::FetchCount();
    mm.StartCoroutine(mm.Play_Online1v1());
    // 1.5 s of fades, the banner, then the checks.
    PumpSeconds(1.4f);
    EXPECT_EQ(Label(mm.Screens.ConnectionStateText), Localization::GetTranslation("Interface_CONNECTING"));
    EXPECT_FALSE(services::Advertising::IsBannerShown());
    Pump([&] { return !Refusals(mm).empty() || Own().IsConnectedAndReady(); }, 3000);
    // The advertising stand-in shows nothing without a network; the call is made anyway.
    if (c.internet) EXPECT_TRUE(services::Advertising::IsBannerShown()) << "shown before any answer";
    if (c.refusal) {
        ASSERT_EQ(Refusals(mm), std::vector<std::string>{c.refusal});
        EXPECT_FALSE(Shown(mm.Screens.ConnectionStateParent));
        EXPECT_FALSE(Own().IsConnected());
    } else {
        EXPECT_TRUE(Refusals(mm).empty());
        EXPECT_TRUE(Pump([&] { return Own().InRoom(); })) << "it matchmakes after connecting";
    }
    EXPECT_EQ(services::RemoteConfig::FetchCount() - fetchesBefore, c.fetches);
}

INSTANTIATE_TEST_SUITE_P(Answers, OnlineChecksTest,
                         ::testing::Values(CheckCase{"no internet", false, true, true, "NoInternet", 0},
                                           // Online off: no version query follows.
                                           CheckCase{"online off", true, false, true, "NotAvailable", 1},
                                           CheckCase{"not the latest version", true, true, false, "NotLatest", 2},
                                           CheckCase{"all good", true, true, true, nullptr, 2}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// ---- matchmaking ----------------------------------------------------------------------------

TEST_F(OnlineTest, AfterAWinTheMatchmakingWaitsFourSecondsAfterTheLobbyAndAfterALossNone) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "after a win" : "after a loss");
        MultiplayerManager& mm = MultiplayerManager::instance ? *MultiplayerManager::instance : CreateManager();
        mm.PlayerLocalWonLastFight = won;
        mm.StartCoroutine(mm.Play_Online1v1());
        // The lobby may last no frame at all: the join request goes out with it.
        ASSERT_TRUE(Pump([] {
            net::ClientState st = Own().State();
            return st == net::ClientState::JoinedLobby || st == net::ClientState::Joining || Own().InRoom();
        }));
        const double lobbyAt = Time::GameTimeExact();
        // The request leaves after the wait; the room (on its server) comes a few frames on.
        ASSERT_TRUE(Pump([] { return Own().State() == net::ClientState::Joining || Own().InRoom(); }));
        const double waited = Time::GameTimeExact() - lobbyAt;
        ASSERT_TRUE(Pump([] { return Own().InRoom(); }));
        if (won) {
            EXPECT_NEAR(waited, OnlineMatchmaking::DelayAfterWinSeconds, 0.1);
        } else {
            EXPECT_LT(waited, 0.5);
        }
        Own().Disconnect();
        ASSERT_TRUE(Pump([] { return GVM::CurrentGameState == GameState::Menu && !Own().IsConnected(); }, 8000));
        PumpSeconds(3);
    }
}

TEST_F(OnlineTest, ATakenRoomNameTriesAgainAndThenGoesBackToTheMenu) {
    // Other players hold every room name this device can draw, in rooms closed to it.
    for (int seed = 0; seed < 10; ++seed) {
        engine::Random::InitState(static_cast<std::uint32_t>(seed));
        std::string name = match::OnlineRoomName(GVM::PlayerName, engine::Random::Range(0.0f, 1.0f));
        Peer& squatter = ConnectPeer("Squatter" + std::to_string(seed));
        net::RoomOptions closed = match::MatchRoomOptions();
        closed.isOpen = false;
        ASSERT_TRUE(squatter.client->CreateRoom(name, closed));
        ASSERT_TRUE(Pump([&] { return squatter.client->InRoom(); }));
    }
    MultiplayerManager& mm = CreateManager();
    mm.StartCoroutine(mm.Play_Online1v1());
    // Never stuck on "Interface_LOADING": the next try draws a name outside the ten.
    ASSERT_TRUE(Pump([&] { return mm.Online.Search.FailedJoins() > 0; }, 8000));
    ASSERT_TRUE(Pump([&] { return Own().InRoom() && mm.AreCombatSidesBound(); }, 8000));
    EXPECT_EQ(Own().CurrentRoom()->PlayerCount(), 1) << "a room of its own, not a squatter's";
    EXPECT_EQ(mm.Online.Search.FailedJoins(), 0) << "a room joined starts the count over";
    // Failures in a row end in the way back after a bounded number of tries.
    for (int i = 0; i < Matchmaking::MaxFailedJoins; ++i) mm.OnCreateRoomFailed(32766, "taken");
    ASSERT_TRUE(Pump([&] { return GVM::CurrentGameState == GameState::Menu && !Own().IsConnected(); }, 8000));
}

// ---- the creator's lobby and its popup ------------------------------------------------------

TEST_F(OnlineTest, TheCreatorSparsWhileItWaitsAndTheMastersCountdownRefusesAfterElevenSeconds) {
    MultiplayerManager& mm = CreatorInLobby();
    EXPECT_EQ(GVM::CurrentGameState, GameState::LobbyMultiplayer);
    EXPECT_TRUE(Own().IsMasterClient());
    EXPECT_NE(GVM::OpponentPlayerInstance.Get(), nullptr) << "the sparring computer";
    EXPECT_TRUE(SceneManager::IsSceneLoaded("BaseScene"));
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Decor_Desert"));
    EXPECT_EQ(Label(mm.Fight.Screens.TimerInGame_Text), "--");
    EXPECT_EQ(Label(mm.Screens.ConnectionStateText), Localization::GetTranslation("Interface_SEARCHING_FOR_PLAYERS"));

    Peer& joiner = ConnectPeer("Joiner");
    JoinManagersRoom(joiner);
    ASSERT_TRUE(Pump([&] { return Shown(mm.Online.Screens.Popup_OpponentFound); }));
    EXPECT_FALSE(Own().CurrentRoom()->IsOpen()) << "closed while the master decides";
    EXPECT_FALSE(Shown(mm.Screens.InGameUI));
    // "10" at once, then one a second down to "00".
    std::vector<std::string> texts{Label(mm.Online.Screens.TimerText_OpponentFound)};
    for (int s = 0; s < 10; ++s) {
        PumpSeconds(1);
        texts.push_back(Label(mm.Online.Screens.TimerText_OpponentFound));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "09", "08", "07", "06", "05", "04", "03", "02", "01", "00"}));
    EXPECT_TRUE(Shown(mm.Online.Screens.Popup_OpponentFound)) << "still up one second after 00";
    PumpSeconds(1.05f);
    EXPECT_FALSE(Shown(mm.Online.Screens.Popup_OpponentFound)) << "refused 11 s after the popup";
    ASSERT_TRUE(Pump([&] { return joiner.probe->Has("Disconnected DisconnectByServerLogic"); }));
    ASSERT_TRUE(Pump([&] { return Own().CurrentRoom() && Own().CurrentRoom()->IsOpen(); }));
    EXPECT_TRUE(Shown(mm.Screens.InGameUI)) << "the lobby is back";
    EXPECT_TRUE(mm.Online.Coroutine_TimerSearchingForPlayers.IsRunning());
}

// The waiting lobby shows the fight's controls with the search status, grown and slid
// into place: it must not run into the joystick or the touch buttons.
TEST_F(OnlineTest, TheSearchStatusStandsClearOfTheFightControlsInTheWaitingLobby) {
    MultiplayerManager& mm = CreatorInLobby();
    PumpSeconds(4);  // the status has slid back down
    ASSERT_TRUE(Shown(mm.Screens.ConnectionStateParent));
    for (Vector2 screen : {Vector2{1280, 720}, Vector2{1920, 1080}, Vector2{2400, 1080}}) {
        Rect status{};
        ASSERT_TRUE(UILayout::ScreenRect(*mm.Screens.ConnectionStateParent, screen, &status));
        int controls = 0;
        for (const UIElement& e : UILayout::DrawList(screen)) {
            // A touch control and the caption band under it.
            auto isControl = [](const GameObject* go) {
                return go && (go->GetComponent<TouchButton>() || go->GetComponent<Joystick>());
            };
            const Transform* parent = e.object->transform().parent();
            if (!isControl(e.object) && !(parent && isControl(&parent->gameObject()))) continue;
            controls += isControl(e.object);
            const Rect& r = e.screen;
            const bool apart = r.x >= status.x + status.width || status.x >= r.x + r.width ||
                               r.y >= status.y + status.height || status.y >= r.y + r.height;
            EXPECT_TRUE(apart) << e.object->name() << " runs under the search status at " << screen.x << "x"
                               << screen.y;
        }
        EXPECT_GE(controls, 5) << "the lobby shows the fight's controls";
    }
}

TEST_F(OnlineTest, ARefusalReopensTheRoomAndTheNextJoinerGetsThePopupAndAnAcceptLoadsBoth) {
    MultiplayerManager& mm = CreatorInLobby();
    Peer& first = ConnectPeer("First");
    JoinManagersRoom(first);
    ASSERT_TRUE(Pump([&] { return Shown(mm.Online.Screens.Popup_OpponentFound); }));
    ASSERT_TRUE(UI::PressButton("Button_Refuse"));
    ASSERT_TRUE(Pump([&] { return first.probe->Has("Disconnected DisconnectByServerLogic"); }));
    ASSERT_TRUE(Pump([&] { return Own().CurrentRoom()->IsOpen(); }));
    EXPECT_EQ(GVM::CurrentGameState, GameState::LobbyMultiplayer);

    Peer& second = ConnectPeer("Second");
    JoinManagersRoom(second);
    ASSERT_TRUE(Pump([&] { return Shown(mm.Online.Screens.Popup_OpponentFound); }));
    EXPECT_EQ(Label(mm.Online.Screens.TimerText_OpponentFound), "10");
    ASSERT_TRUE(UI::PressButton("Button_Accept"));
    EXPECT_EQ(GVM::CurrentGameState, GameState::MultiplayerLoading);
    ASSERT_TRUE(Pump([&] { return second.probe->Has("StartLoad"); }));
    EXPECT_FALSE(Shown(mm.Online.Screens.Popup_OpponentFound));
    // A second press has no popup to act on.
    EXPECT_FALSE(UI::PressButton("Button_Accept"));

    // The other player leaves while the match loads: this device goes back to the menu.
    second.client->Disconnect();
    ASSERT_TRUE(Pump([&] { return GVM::CurrentGameState == GameState::Menu && !Own().IsConnected(); }, 8000));
}

TEST_F(OnlineTest, AJoinerWhoLeavesDuringThePopupIsNotActedOnLaterAndSearchingGoesOn) {
    MultiplayerManager& mm = CreatorInLobby();
    Peer& joiner = ConnectPeer("Joiner");
    JoinManagersRoom(joiner);
    ASSERT_TRUE(Pump([&] { return Shown(mm.Online.Screens.Popup_OpponentFound); }));
    joiner.client->LeaveRoom();
    ASSERT_TRUE(Pump([&] { return !Shown(mm.Online.Screens.Popup_OpponentFound); }));
    EXPECT_TRUE(Own().CurrentRoom()->IsOpen());
    EXPECT_TRUE(mm.Online.Coroutine_TimerSearchingForPlayers.IsRunning());
    EXPECT_FALSE(mm.Online.Coroutine_TimerOpponentFound.IsRunning()) << "no refusal comes later";
    EXPECT_TRUE(Shown(mm.Screens.InGameUI)) << "the lobby is back, as after a refusal";
    // The stale opponent is not refused again: nobody is removed from the room.
    mm.CancelThePlayerJoining_CloseConnection();
    PumpSeconds(0.5f);
    EXPECT_TRUE(joiner.client->IsConnectedAndReady()) << "the player who left keeps its connection";
    EXPECT_TRUE(Own().InRoom());
}

TEST_F(OnlineTest, TheOpponentLeavingMidFightEndsItWithTheOpponentLeftPopupAndAWin) {
    MultiplayerManager& mm = CreatorInLobby();
    Peer& joiner = ConnectPeer("Joiner");
    JoinManagersRoom(joiner);
    ASSERT_TRUE(Pump([&] { return Shown(mm.Online.Screens.Popup_OpponentFound); }));
    // The fight between the two is under way (its road is the stage's own tests').
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    joiner.client->Disconnect();
    ASSERT_TRUE(Pump([&] { return Shown(mm.Screens.Popup_OpponentLeftTheMatch); }));
    EXPECT_TRUE(mm.Round.OnlineOpponentLeftTheGame);
    ASSERT_TRUE(Pump([&] { return Shown(mm.EndOfFight.Screens.EndGame_Victory); }, 5000));
    EXPECT_TRUE(mm.PlayerLocalWonLastFight);
    EXPECT_EQ(GVM::CurrentGameState, GameState::MultiplayerEndOfGame);
}

// ---- the joiner --------------------------------------------------------------------------

class JoinerTest : public matchtest::OnlineWorld {
protected:
    // A master waiting in its room, and this device joining it.
    MultiplayerManager& JoinMastersRoom() {
        master = &ConnectPeer("Master");
        EXPECT_TRUE(master->client->JoinRandomOrCreateRoom(match::kMaxPlayersInMatch, "Room of Master",
                                                           match::MatchRoomOptions()));
        EXPECT_TRUE(Pump([&] { return master->client->InRoom(); }));
        MultiplayerManager& mm = CreateManager();
        mm.StartCoroutine(mm.Play_Online1v1());
        EXPECT_TRUE(Pump([&] { return Shown(mm.Online.Screens.Popup_PlayerFound_Player2); }, 8000));
        return mm;
    }
    Peer* master = nullptr;
};

TEST_F(JoinerTest, TheJoinersCountdownShowsTheSameNumbersAndDoesNothingAtItsEnd) {
    MultiplayerManager& mm = JoinMastersRoom();
    EXPECT_FALSE(Own().IsMasterClient());
    EXPECT_EQ(GVM::CurrentGameState, GameState::LobbyMultiplayer);
    EXPECT_TRUE(Shown(mm.Online.Screens.Button_Back_Lobby));
    std::vector<std::string> texts{Label(mm.Online.Screens.TimerText_OpponentFound_Player2)};
    for (int s = 0; s < 10; ++s) {
        PumpSeconds(1);
        texts.push_back(Label(mm.Online.Screens.TimerText_OpponentFound_Player2));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "09", "08", "07", "06", "05", "04", "03", "02", "01", "00"}));
    PumpSeconds(3);
    EXPECT_TRUE(Own().InRoom()) << "the master decides";
    EXPECT_TRUE(Shown(mm.Online.Screens.Popup_PlayerFound_Player2));
}

TEST_F(JoinerTest, ARefusedJoinerIsDisconnectedAndGoesBackToItsMenu) {
    MultiplayerManager& mm = JoinMastersRoom();
    net::NetworkPlayer* me = master->client->CurrentRoom()->GetPlayer(Own().LocalPlayer().ActorNumber());
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(master->client->CloseConnection(*me));
    ASSERT_TRUE(Pump([&] { return GVM::CurrentGameState == GameState::Menu && !Own().IsConnected(); }, 8000));
    EXPECT_FALSE(Shown(mm.Online.Screens.Popup_PlayerFound_Player2));
    EXPECT_FALSE(mm.Online.Coroutine_TimerOpponentFound_Player2.IsRunning());
}

TEST_F(JoinerTest, TheBackButtonDisconnectsTheJoinerAndTheMasterSeesItLeave) {
    MultiplayerManager& mm = JoinMastersRoom();
    ASSERT_TRUE(UI::PressButton("Button_Back_Lobby"));
    ASSERT_TRUE(Pump([&] { return master->probe->Has("PlayerLeft"); }));
    ASSERT_TRUE(Pump([&] { return GVM::CurrentGameState == GameState::Menu && !Own().IsConnected(); }, 8000));
    EXPECT_FALSE(Shown(mm.Online.Screens.Popup_PlayerFound_Player2));
}

TEST_F(JoinerTest, AMasterWhoLeavesMakesTheJoinerSearchAnewAsACreator) {
    MultiplayerManager& mm = JoinMastersRoom();
    const std::string firstRoom = Own().CurrentRoom()->Name();
    master->client->Disconnect();
    // Master here, it leaves that room and matchmakes again: nobody waits, so it creates
    // a room and runs the waiting lobby as its creator.
    ASSERT_TRUE(Pump([&] { return mm.AreCombatSidesBound() && Own().InRoom(); }, 10000));
    EXPECT_TRUE(Own().IsMasterClient());
    (void)firstRoom;  // the old room may be reused once it is empty
    EXPECT_EQ(Own().CurrentRoom()->PlayerCount(), 1);
    EXPECT_FALSE(Shown(mm.Online.Screens.Popup_PlayerFound_Player2));
    EXPECT_EQ(GVM::CurrentGameState, GameState::LobbyMultiplayer);
}

TEST_F(JoinerTest, TheMastersNicknameFromTheNetworkIsShownCappedAndWithoutControlCharacters) {
    MultiplayerManager& mm = JoinMastersRoom();
    (void)mm;
    // A nickname changed after the room join, as a modified client could send it.
    master->client->SetNickName("Mean\x1b[2J\x07One" + std::string(200, 'x'));
    master->client->Instantiate(match::kPlayerTemplate, match::kOwnFighterSpawnPosition, Quaternion::Identity());
    // Its copy on this device, named after its owner.
    GameObject* copy = nullptr;
    ASSERT_TRUE(Pump([&] {
        for (const net::NetworkObjects::Entry* e : Own().Objects().Entries())
            if (e->spawn.templateName == match::kPlayerTemplate &&
                e->spawn.ownerActor != Own().LocalPlayer().ActorNumber())
                copy = e->object.Get();
        return copy != nullptr;
    }));
    const std::string shown = copy->name();
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    EXPECT_EQ(shown.find('\x07'), std::string::npos);
    EXPECT_LE(shown.size(), PlayerDataManager::MaxPlayerNameLength * 4);
    EXPECT_EQ(shown.rfind("Mean", 0), 0u) << shown;
}

TEST_F(JoinerTest, GoingToTheBackgroundInARoomDisconnectsButNotInTheMenu) {
    MultiplayerManager& mm = JoinMastersRoom();
    (void)mm;
    Application::SetPaused(true);
    Application::SetPaused(false);
    ASSERT_TRUE(Pump([&] { return GVM::CurrentGameState == GameState::Menu && !Own().IsConnected(); }, 8000));
    // In the menu the pause changes nothing.
    Application::SetPaused(true);
    Application::SetPaused(false);
    EXPECT_EQ(GVM::CurrentGameState, GameState::Menu);
}

}  // namespace
