/*
 * Runs the menu's small components in a headless frame loop: the free gold offer, the orbiting
 * camera, the shop panel, a button that dims and a spinner. The fixture gives its tests a save
 * folder of their own and a reset runtime, and time passes only as frames are run, 60 to the
 * second. The gold tests follow one path: the saved count of games played decides whether the
 * offer applies, a ready advert brings up the button, and an advert watched to its end pays into
 * the currency manager. That path needs its order, with the count saved before the managers are
 * created and the adverts started before the button can show.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/TouchPad.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/CurrencyManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/managers/PlayerDataManager.h"
#include "game/menus/AutoRotate.h"
#include "game/ui/CustomButtonBexel.h"
#include "game/menus/FreeGoldOffer.h"
#include "game/menus/MenuCamera.h"
#include "game/menus/ShopManager.h"
#include "services/Advertising.h"
#include "services/ServicesSettings.h"
#include "tests/support/TestFolder.h"

using namespace engine;
using namespace game;
using services::Advertising;

namespace {

// Adding a half rounds to the nearest frame, as the cast alone cuts off the fraction and a product
// just below a whole number would lose a frame. 2.1 seconds give 126 frames and 1.5 give 90.
int Frames(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

class MenuComponentsTest : public ::testing::Test {
protected:
    // The save path is set before the reload, so that the values in memory come from this test's
    // folder and not from the test before. The settings go back to their defaults because a test
    // may edit them, as the one without advert fill does.
    void SetUp() override {
        dir = FreshTestFolder("sauria-menus");
        Runtime::Reset();
        Application::SetPersistentDataPath(dir.string());
        SaveFile::Reload();
        GlobalVariablesManager::ResetForTests();
        services::ServicesSettings::SetCurrent({});
    }
    // The runtime is reset first, so that the objects are gone before the folder they save into.
    void TearDown() override {
        Runtime::Reset();
        std::filesystem::remove_all(dir);
    }
    // Builds the managers and the offer for a player with this many games. The count is saved
    // before PlayerDataManager is created, and the step lets both managers start before the offer
    // joins them. Each call points currency and mainMenu at new objects, so after a reset the old
    // pointers must not be used.
    FreeGoldOffer* NewOffer(std::int32_t gamesPlayed) {
        SaveFile::Save(PlayerDataManager::Key_TotalNumberGamesPlayed, gamesPlayed);
        GameObject::Create("PlayerData")->AddComponent<PlayerDataManager>();
        currency = GameObject::Create("Currency")->AddComponent<CurrencyManager>();
        Runtime::Step();
        GameObject* root = GameObject::Create("MenuManager");
        mainMenu = root->CreateChild("MainMenu");
        auto* offer = root->AddComponent<FreeGoldOffer>();
        offer->MainMenu = mainMenu;
        offer->Button_FreeCoinsRewardVideo = mainMenu->CreateChild("Button_FreeCoinsRewardVideo");
        offer->Popup_ReceiveFreeGoldReward = root->CreateChild("Popup_ReceiveFreeGoldReward");
        return offer;
    }
    // Initialisation is not over when the call returns, so a second of frames follows to let it
    // finish.
    static void StartAdverts() {
        Advertising::Initialize("test");
        Runtime::Run(60);
    }
    std::filesystem::path dir;
    // Set by NewOffer and null until then. The runtime owns both objects, so they are valid only
    // until its next reset.
    CurrencyManager* currency = nullptr;
    GameObject* mainMenu = nullptr;
};

// The counts are exact matches, neither thresholds nor multiples: 9 and 11 on either side of 10
// are refused, and so is 200 although 100 is offered.
TEST(FreeGoldSchedule, OnlyTheListedCounts) {
    for (int n : {3, 10, 20, 50, 100}) EXPECT_TRUE(FreeGoldOffer::IsOfferedAtGamesPlayed(n)) << n;
    for (int n : {0, 1, 2, 4, 9, 11, 15, 99, 101, 110, 200})
        EXPECT_FALSE(FreeGoldOffer::IsOfferedAtGamesPlayed(n)) << n;
}

TEST_F(MenuComponentsTest, AtThreeFightsTheButtonShowsOnceAnAdvertIsReadyAndPaysOnlyForAWholeAdvert) {
    FreeGoldOffer* offer = NewOffer(3);
    // Payments are checked against this starting amount, so the test does not depend on how much
    // gold a new player has.
    const std::int32_t gold = currency->GetCurrentPlayerGold();
    offer->OnMainMenuShown();
    Runtime::Run(10);
    EXPECT_FALSE(offer->Button_FreeCoinsRewardVideo->activeSelf()) << "waits for the advertising client";
    StartAdverts();
    // Availability is polled every 2 seconds, so 126 frames are just enough to be sure of one more
    // poll after the adverts are up.
    Runtime::Run(Frames(2.1f));
    ASSERT_TRUE(offer->Button_FreeCoinsRewardVideo->activeSelf());

    // Calls the advert's completion handler directly with "not completed". The button must stay
    // up, so that the player can still try again.
    offer->onRewardVideoCompleteMethod(false);
    EXPECT_TRUE(offer->Button_FreeCoinsRewardVideo->activeSelf()) << "an advert closed early pays nothing";
    EXPECT_EQ(currency->GetCurrentPlayerGold(), gold);

    offer->OnClick_Button_FreeGoldRewardVideo();
    Runtime::Run(Frames(1.5f));  // the stand-in's advert runs to its end
    EXPECT_EQ(currency->GetCurrentPlayerGold(), gold + 500);
    EXPECT_FALSE(offer->Button_FreeCoinsRewardVideo->activeSelf());
    EXPECT_TRUE(offer->Popup_ReceiveFreeGoldReward->activeSelf());
    EXPECT_TRUE(GlobalVariablesManager::AMenuIsAlreadyOpen);
    offer->OnClick_Button_OK_ReceiveFreeGoldReward();
    EXPECT_FALSE(GlobalVariablesManager::AMenuIsAlreadyOpen);

    // Back from the shop: received during this visit, so not offered again.
    offer->OnMainMenuShown();
    // Waits out a whole poll interval, as a button offered by mistake would not have to appear at
    // once.
    Runtime::Run(Frames(2.1f));
    EXPECT_FALSE(offer->Button_FreeCoinsRewardVideo->activeSelf());
    FreeGoldOffer::Reset_HasReceivedFreeCoins();
    EXPECT_FALSE(offer->hasReceivedFreeCoins);
}

TEST_F(MenuComponentsTest, TheGoldOfACountIsPaidOnceAcrossRestartsAndTheNextCountOffersAgain) {
    // A restart is a new menu with the same save file; a file of an older version has
    // no paid count and offers as before.
    const auto offeredAfterARestart = [&](std::int32_t gamesPlayed) {
        // Dropping the objects and then reading the file again leaves only what was really written
        // to disk. NewOffer then saves the count of games played but does not touch the paid
        // count, which is the value under test.
        Runtime::Reset();
        SaveFile::Reload();
        FreeGoldOffer* offer = NewOffer(gamesPlayed);
        StartAdverts();
        offer->OnMainMenuShown();
        Runtime::Run(Frames(2.1f));
        return offer;
    };
    FreeGoldOffer* offer = offeredAfterARestart(3);
    ASSERT_TRUE(offer->Button_FreeCoinsRewardVideo->activeSelf()) << "no paid count saved yet";
    // Kept as a number and not read again later, because the currency manager it comes from dies
    // with the next restart.
    const std::int32_t gold = currency->GetCurrentPlayerGold();
    offer->OnClick_Button_FreeGoldRewardVideo();
    Runtime::Run(Frames(1.5f));
    ASSERT_EQ(currency->GetCurrentPlayerGold(), gold + 500);

    offer = offeredAfterARestart(3);
    EXPECT_FALSE(offer->Button_FreeCoinsRewardVideo->activeSelf()) << "paid again after a restart";
    EXPECT_EQ(currency->GetCurrentPlayerGold(), gold + 500);

    offer = offeredAfterARestart(10);
    ASSERT_TRUE(offer->Button_FreeCoinsRewardVideo->activeSelf()) << "the next count of the schedule";
    offer->OnClick_Button_FreeGoldRewardVideo();
    Runtime::Run(Frames(1.5f));
    // Two payments of 500, one at count 3 and one at count 10, both carried over in the save file.
    EXPECT_EQ(currency->GetCurrentPlayerGold(), gold + 1000);
    // What is saved is the count of games at which gold was last paid, here 10, and not the number
    // of payments, which would be 2. An equal count is therefore refused below.
    EXPECT_EQ(SaveFile::Load<std::int32_t>(FreeGoldOffer::Key_FreeCoinsReceivedAtGamesPlayed, 0), 10);
    EXPECT_FALSE(offeredAfterARestart(10)->Button_FreeCoinsRewardVideo->activeSelf());
}

TEST_F(MenuComponentsTest, FourFightsNeverOffer) {
    FreeGoldOffer* offer = NewOffer(4);
    StartAdverts();
    offer->OnMainMenuShown();
    Runtime::Run(Frames(3));
    EXPECT_FALSE(offer->Button_FreeCoinsRewardVideo->activeSelf());
    // The button alone could be hidden because a check is still waiting. No running coroutine
    // after 3 seconds shows that nothing is waiting to offer it later.
    EXPECT_FALSE(offer->CurrentCoroutine_CheckFreeGoldRewardVideo.IsRunning());
}

TEST_F(MenuComponentsTest, TheAvailabilityCheckEndsWhenTheMainMenuGoesOrAfterItsBound) {
    // Adverts start up normally but none becomes ready, which keeps the check polling instead of
    // ending with a shown button.
    services::ServicesSettings::Edit().ads.fill = false;  // no advert ever ready
    FreeGoldOffer* offer = NewOffer(10);
    StartAdverts();
    offer->OnMainMenuShown();
    Runtime::Run(Frames(10));
    EXPECT_TRUE(offer->CurrentCoroutine_CheckFreeGoldRewardVideo.IsRunning()) << "polls every 2 s meanwhile";
    mainMenu->SetActive(false);
    // The check notices the hidden menu at its next poll, so it may take up to 2 seconds to end.
    Runtime::Run(Frames(2.1f));
    EXPECT_FALSE(offer->CurrentCoroutine_CheckFreeGoldRewardVideo.IsRunning());

    mainMenu->SetActive(true);
    // Three checks 2 seconds apart are over after 6 seconds at the latest, so 6.5 leaves half a
    // second to spare. The ten seconds above passed under the default bound, which must therefore
    // be larger.
    offer->MaxAvailabilityChecks = 3;
    offer->OnMainMenuShown();
    Runtime::Run(Frames(6.5f));
    EXPECT_FALSE(offer->CurrentCoroutine_CheckFreeGoldRewardVideo.IsRunning());
}

TEST_F(MenuComponentsTest, ResetWithNoMenuLoadedDoesNothing) {
    FreeGoldOffer* offer = NewOffer(3);
    // The step lets the removal take effect, so that the static reset meets an empty instance and
    // not an offer about to go.
    Destroy(&offer->gameObject());
    Runtime::Step();
    FreeGoldOffer::Reset_HasReceivedFreeCoins();  // must not touch the gone offer
    EXPECT_FALSE(FreeGoldOffer::instance);
}

TEST_F(MenuComponentsTest, TheMenuCameraOrbitsAtFiveDegreesASecondOrAtTheDrag) {
    GameObject* rig = GameObject::Create("Parent Camera MENU");
    GameObject* customisationRig = GameObject::Create("Parent Camera CUSTOMISATION");
    // The pad must exist before the camera, which looks it up by name as soon as it is added: the
    // check below runs before any frame.
    auto* pad = GameObject::Create("TouchPad_CamMenu")->AddComponent<TouchPad>();
    auto* camera = GameObject::Create("MenuCamera")->AddComponent<MenuCamera>();
    EXPECT_EQ(camera->TouchPad_CamMenu.Get(), pad) << "found by its name";
    camera->ParentCameraMenu = rig;
    camera->ParentCameraCustomisation = customisationRig;
    camera->Parent_Camera = rig;
    camera->StartOrbit();
    Runtime::Run(60);
    EXPECT_NEAR(rig->transform().eulerAngles().y, 5, 0.2f);
    // The drag replaces the automatic orbit instead of adding to it: 5 degrees so far plus 30 in
    // this second make 35. Both together would give 40, well outside the tolerance.
    pad->SetDrag(30, 0);
    Runtime::Run(60);
    EXPECT_NEAR(rig->transform().eulerAngles().y, 35, 0.8f);
    pad->Release();
    Runtime::Run(60);
    EXPECT_NEAR(rig->transform().eulerAngles().y, 40, 1.0f) << "back to 5 degrees a second from there";

    camera->SetToCameraCustomisation(true);
    EXPECT_FALSE(rig->activeSelf());
    EXPECT_TRUE(customisationRig->activeSelf());
    camera->SetToCameraCustomisation(false);
    EXPECT_TRUE(rig->activeSelf());
    EXPECT_FALSE(customisationRig->activeSelf());
    // The rig stood near 40 degrees before the switch, so a value near 0 shows that coming back
    // starts the orbit afresh.
    EXPECT_NEAR(rig->transform().eulerAngles().y, 0, 0.01f) << "rotation reset";
}

TEST_F(MenuComponentsTest, TheShopPlacesItsPanelByWhereItWasOpenedFrom) {
    GameObject* root = GameObject::Create("ShopManager");
    auto* shop = root->AddComponent<ShopManager>();
    shop->ShopMenu = root->CreateChild("ShopMenu");
    shop->PanelScroll = shop->ShopMenu->CreateChild("PanelScroll")->AddComponent<RectTransform>();
    // The shop hides its menu when it starts, so ShopMenu has to be assigned before this first
    // frame.
    Runtime::Step();
    EXPECT_FALSE(shop->ShopMenu->activeSelf());
    // The first argument opens the menu and the second says that it was opened from the
    // customisation. That places the panel at -1030; opened from the main menu it stands at 0.
    shop->OpenCloseShopMenu(true, true);
    EXPECT_TRUE(shop->ShopMenu->activeSelf());
    EXPECT_TRUE(GlobalVariablesManager::AMenuIsAlreadyOpen);
    EXPECT_EQ(shop->PanelScroll->anchoredPosition().x, -1030);
    shop->OnClick_Button_Back();
    EXPECT_FALSE(shop->ShopMenu->activeSelf());
    shop->OpenCloseShopMenu(true, false);
    EXPECT_EQ(shop->PanelScroll->anchoredPosition().x, 0);
}

TEST_F(MenuComponentsTest, TheShopShowsOnlyThePageInViewAndItsButtonsScroll) {
    GameObject* root = GameObject::Create("ShopManager");
    auto* shop = root->AddComponent<ShopManager>();
    shop->ShopMenu = root->CreateChild("ShopMenu");
    GameObject* panel = shop->ShopMenu->CreateChild("PanelScroll");
    shop->PanelScroll = panel->AddComponent<RectTransform>();
    shop->Page_Gold = panel->CreateChild("ShopPage_Gold");
    shop->Page_Customisation = panel->CreateChild("ShopPage_Customisation");
    Runtime::Step();
    // One action with the state expected after it. A single flag covers both pages, because
    // exactly one of them may be active.
    struct Step {
        const char* what;
        std::function<void()> act;
        float x;
        bool gold;
    };
    // The steps build on each other and the shop is not closed in between, so the fourth also
    // shows that opening an already open shop moves the panel again. In the last, -400 is 400 away
    // from the gold page at 0 and 630 away from the customisation page at -1030, so gold stays in
    // view; the middle lies at -515.
    const Step steps[] = {
        {"opened from the customisation", [&] { shop->OpenCloseShopMenu(true, true); }, -1030, false},
        {"the gold page's button", [&] { shop->OnClick_Button_Shop_Gold(); }, 0, true},
        {"the customisation page's button", [&] { shop->OnClick_Button_Shop_Customisation(); }, -1030, false},
        {"opened from the main menu", [&] { shop->OpenCloseShopMenu(true, false); }, 0, true},
        {"half way, nearer the gold page", [&] { shop->ScrollPanelTo(-400); }, -400, true},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(shop->PanelScroll->anchoredPosition().x, step.x) << step.what;
        EXPECT_EQ(shop->Page_Gold->activeSelf(), step.gold) << step.what;
        EXPECT_EQ(shop->Page_Customisation->activeSelf(), !step.gold) << step.what;
    }
}

TEST_F(MenuComponentsTest, ADisabledBexelButtonIgnoresPressesAndDimsItsLabel) {
    GameObject* go = GameObject::Create("Button_Play");
    auto* button = go->AddComponent<Button>();
    int presses = 0;
    button->AddListener([&] { ++presses; });
    auto* bexel = go->AddComponent<CustomButtonBexel>();
    bexel->Button = button;
    bexel->ButtonText = go->CreateChild("Text")->AddComponent<Text>();
    // Starts from a colour that is neither white nor dimmed, so that both changes below can be
    // seen.
    bexel->ButtonText->SetColor({1, 0, 0, 1});
    bexel->EnableButton(false);
    // Press reports whether the press was accepted, and the counter shows separately that no
    // listener was called.
    EXPECT_FALSE(button->Press());
    EXPECT_EQ(presses, 0);
    EXPECT_FLOAT_EQ(bexel->ButtonText->color().a, 0.2f);
    bexel->EnableButton(true);
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(presses, 1);
    // Enabling sets the label to white and does not bring back the red it had before, so a label's
    // own colour is lost after one round of disabling and enabling.
    EXPECT_EQ(bexel->ButtonText->color(), Color::White());
}

TEST_F(MenuComponentsTest, AutoRotateTurnsOnlyWhenEnabled) {
    GameObject* go = GameObject::Create("Spinner");
    auto* spin = go->AddComponent<AutoRotate>();
    // A second passes with the component left at its default, which must be off. The same second
    // after enabling gives 5 degrees, so the time spent disabled is not made up for.
    Runtime::Run(60);
    EXPECT_NEAR(go->transform().eulerAngles().y, 0, 0.01f);
    spin->isEnabled = true;
    Runtime::Run(60);
    EXPECT_NEAR(go->transform().eulerAngles().y, 5, 0.2f);
}

}  // namespace
