/*
 * Drives the shipped levels with a simulated pointer and a preferences store, then checks what the
 * vehicle menu shows, charges, saves and puts on the road. The fixture opens a level by index,
 * steps frames, taps elements at their screen middle and records the vehicles picked; the tests
 * compare that record with the cards, the score, the stored keys and the model under the player.
 * Scores, unlock flags and selections go into the store before the level opens, because the menu
 * builds its cards and makes its initial pick from them in the first frames. A second store on the
 * same directory shows what really reached the disk.
 */
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/goal/PlayerScore.h"
#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerVehicleSpawner.h"
#include "game/player/VehicleManager.h"
#include "game/ui/VehicleCardUI.h"
#include "game/ui/VehiclePreviewUIConstruction.h"
#include "game/ui/VehiclePreviewUIDissolve.h"
#include "game/ui/VehicleSelectionMenuButtonUI.h"
#include "game/ui/VehicleSelectionMenuUI.h"
#include "support/GameTestWorld.h"

#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

/// The shipped levels with their HUD, managers and vehicle catalogue.
class VehicleMenuTest : public testing_support::GameTestWorld {
protected:
    // The base set-up has to come first because it provides the world used on the next line. The
    // event belongs to the card class and not to one card, so this single subscription also hears
    // the cards of levels opened later.
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        picked =
            VehicleCardUI::OnCardPicked.Subscribe([this](VehicleCardUI*, const OnCardPickedEventArgs& args) {
                pickedNames.push_back(args.vehicleSO ? args.vehicleSO->AssetName() : "?");
            });
    }
    /// Loads a level and runs its first frames (the menu builds, picks and hides).
    void OpenLevel(int index = 3) {
        // Cleared before the load, so the list holds just the picks of this opening, the initial
        // one included. Tests that open several levels rely on that when they expect one name.
        pickedNames.clear();
        // A failed ASSERT returns from this helper, not from the calling test, which carries on
        // with whatever scene is active.
        ASSERT_TRUE(world->LoadSceneImmediate(index)) << world->LastLoadError();
        Step(2);
    }
    // Looked up afresh on each call because OpenLevel replaces the scene; a pointer kept from an
    // earlier level must not be used after it. The lookup also has to reach the menu while it is
    // hidden, which is its usual state after opening.
    VehicleSelectionMenuUI* Menu() const {
        return world->ActiveScene()->Find("HUD/VehicleMenu")->GetComponent<VehicleSelectionMenuUI>();
    }
    // Matches the asset name, not the text shown to the player: "RapidResponseVan" is found, its
    // label "Rapid Response" is not. Returns the first match, so with two cards for one vehicle
    // the second cannot be reached this way.
    VehicleCardUI* Card(const std::string& vehicle) const {
        for (const Ref<VehicleCardUI>& card : Menu()->Cards()) {
            if (card && card->Vehicle() && card->Vehicle()->AssetName() == vehicle) {
                return card.Get();
            }
        }
        return nullptr;
    }
    // Keeps the menu's own card order, so a comparison checks order as well as content. Unlike
    // Card, it expects every entry to be set and to have a vehicle.
    std::vector<std::string> CardNames() const {
        std::vector<std::string> names;
        for (const Ref<VehicleCardUI>& card : Menu()->Cards()) {
            names.push_back(card->Vehicle()->AssetName());
        }
        return names;
    }
    /// The models under the player vehicle's container, by object name.
    std::vector<std::string> Models() const {
        // Lists every child, so comparing with a one-name list proves both that the new model is
        // there and that the former one is gone.
        std::vector<std::string> names;
        for (const auto& child : world->ActiveScene()->Find("Ambulance/Vehicle")->Children()) {
            names.push_back(child->Name());
        }
        return names;
    }
    PlayerPathFollower* Follower() const {
        return world->ActiveScene()->Find("Ambulance")->GetComponent<PlayerPathFollower>();
    }
    /// A tap through the input system at the middle of a UI element.
    void TapOn(const char* path) {
        Step(); // lay out what the previous frame showed
        auto* rect = world->ActiveScene()->Find(path)->GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr) << path;
        // The mean of two opposite corners is the middle: corners (100, 200) and (300, 260) give
        // (200, 230).
        TapAt(0.5f * (rect->ScreenMin() + rect->ScreenMax()));
    }
    // Pointer move, press and release each get a frame of their own, so the input system sees the
    // pointer in place before the button goes down and sees the press before the release. Any tap
    // therefore advances the game by three frames.
    void TapAt(glm::vec2 at) {
        input->SetPointer(at);
        Step();
        input->SetButton(0, true);
        Step();
        input->SetButton(0, false);
        Step();
    }
    // Goes through the card's own rectangle, so callers need no scene path. The extra frame before
    // reading it lays the menu out, which matters when the menu has just been made active.
    void TapCard(const std::string& vehicle) {
        VehicleCardUI* card = Card(vehicle);
        ASSERT_NE(card, nullptr) << vehicle;
        Step();
        auto* rect = card->GetGameObject().GetComponent<RectTransform>();
        TapAt(0.5f * (rect->ScreenMin() + rect->ScreenMax()));
    }
    /// A tap on the card, then one on the offer's BUY.
    void BuyCard(const std::string& vehicle) {
        // The order matters: the card's tap puts the vehicle on offer, and BUY acts on what is
        // offered.
        TapCard(vehicle);
        TapOn("HUD/VehicleMenu/Offer/BuyButton");
    }
    // The name is appended to the offer's path, so it may reach deeper, as in "PriceRow/Price".
    std::string OfferText(const char* child) const {
        return world->ActiveScene()
            ->Find(std::string("HUD/VehicleMenu/Offer/") + child)
            ->GetComponent<Text>()
            ->GetText();
    }
    Button* Buy() const {
        return world->ActiveScene()->Find("HUD/VehicleMenu/Offer/BuyButton")->GetComponent<Button>();
    }
    // Looks for a piece of the message among the lines collected since the log was last cleared.
    // The same text at another level does not count.
    bool ErrorLogged(const std::string& piece) const {
        for (const auto& line : logs.lines) {
            if (line.level == LogLevel::Error && line.message.find(piece) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Asset names in the order they were picked since the last OpenLevel, with "?" for an event
    // that carries no vehicle.
    std::vector<std::string> pickedNames;
    // Declared after the list its handler fills, so it is destroyed before that list.
    Subscription picked;
};

/// Purchases and refusals as the menu reports them, for the sound hooks.
struct PurchaseLog {
    // A refusal is stored as name, outcome and missing coins in one string, for example
    // "RapidResponseVan short 1" or "RapidResponseVan not saved 0". The handlers below capture
    // this object's address, so it must stay where it was built.
    std::vector<std::string> bought, refused;
    Subscription a = VehicleSelectionMenuUI::OnPurchased.Subscribe(
        [this](VehicleSelectionMenuUI*, const VehiclePurchaseEventArgs& e) {
            bought.push_back(e.vehicleSO->AssetName());
        });
    Subscription b = VehicleSelectionMenuUI::OnPurchaseRefused.Subscribe(
        [this](VehicleSelectionMenuUI*, const VehiclePurchaseEventArgs& e) {
            refused.push_back(e.vehicleSO->AssetName() + " " + e.outcome + " " + std::to_string(e.shortfall));
        });
};

TEST_F(VehicleMenuTest, FirstRunPicksTheDefaultVehicleOnceAndHidesTheMenu) {
    OpenLevel();
    EXPECT_EQ(CardNames(),
              (std::vector<std::string>{"Ambulance", "RapidResponseVan", "FireRescueTruck", "MedicBuggy"}))
        << "catalogue order";
    // One entry proves that building the menu raised a single pick, not one for each card.
    EXPECT_EQ(pickedNames, std::vector<std::string>{"Ambulance"});
    EXPECT_FALSE(Menu()->GetGameObject().ActiveSelf()) << "hidden after building";
    // The default vehicle is granted without payment, and the grant is stored as 1 under the
    // vehicle's asset name. The selection has a separate key, named after the vehicle class.
    EXPECT_EQ(prefs->GetInt("VehicleUnlockStatusAmbulance"), 1);
    EXPECT_EQ(prefs->GetString("SelectedVehicleAmbulances"), "Ambulance");
    EXPECT_TRUE(Card("Ambulance")->IsSelected());
    EXPECT_FALSE(Card("RapidResponseVan")->IsSelected());
    // With no score every other card is greyed out; the owned one hides its price.
    for (const char* locked : {"RapidResponseVan", "FireRescueTruck", "MedicBuggy"}) {
        EXPECT_TRUE(Card(locked)->IsDisabled()) << locked;
        EXPECT_FALSE(Card(locked)->IsUnlocked()) << locked;
    }
    EXPECT_FALSE(
        world->ActiveScene()->Find("HUD/VehicleMenu/Cards/CardAmbulance/PriceSection")->ActiveSelf());
    EXPECT_TRUE(
        world->ActiveScene()->Find("HUD/VehicleMenu/Cards/CardMedicBuggy/PriceSection")->ActiveSelf());
    EXPECT_EQ(world->ActiveScene()
                  ->Find("HUD/VehicleMenu/Cards/CardMedicBuggy/PriceSection/Price")
                  ->GetComponent<Text>()
                  ->GetText(),
              "700");
    EXPECT_EQ(Models(), std::vector<std::string>{"Ambulance"})
        << "the authored model was replaced by the picked one";
    EXPECT_FLOAT_EQ(Follower()->_topSpeed, 5.0f);
}

TEST_F(VehicleMenuTest, ATapOnlyPreviewsAndBuySpendsOnceSelectsDrivesAndPersists) {
    // Enough for the van at 300 or the truck at 450, but not for the buggy at 700. After the van
    // is bought 200 remain, so the truck changes from affordable to greyed out within this test.
    prefs->SetInt("TotalScore", 500);
    OpenLevel();
    PurchaseLog log;
    TapOn("HUD/StartPanel/HintPanel/MenuButton");
    ASSERT_TRUE(Menu()->GetGameObject().ActiveSelf()) << "the open button shows the menu";
    EXPECT_FALSE(Card("FireRescueTruck")->IsDisabled()) << "450 of 500";
    EXPECT_FALSE(Buy()->GetGameObject().ActiveSelf()) << "opened on the owned vehicle: nothing to buy";
    TapCard("RapidResponseVan");

    // Looked at, not bought: the preview builds the van, the offer shows its price and BUY.
    EXPECT_EQ(PlayerScore::Instance()->GetScore(), 500);
    // The list still holds just the initial pick: tapping a vehicle that is not owned raises no
    // pick event.
    EXPECT_EQ(pickedNames, std::vector<std::string>{"Ambulance"});
    EXPECT_FALSE(Card("RapidResponseVan")->IsUnlocked());
    EXPECT_TRUE(Card("Ambulance")->IsSelected());
    EXPECT_EQ(OfferText("Name"), "Rapid Response");
    EXPECT_EQ(OfferText("PriceRow/Price"), "300");
    EXPECT_EQ(
        world->ActiveScene()->Find("HUD/VehicleMenu/Offer/PriceRow/Coin")->GetComponent<Image>()->Sprite(),
        world->ActiveScene()->Find("HUD/ScoreLabel/CoinIcon")->GetComponent<Image>()->Sprite())
        << "the HUD's coin";
    EXPECT_TRUE(Buy()->GetGameObject().ActiveSelf() && Buy()->Interactable());
    // The preview first takes the old picture away and then builds the new one, swapping the
    // sprite in between, so the new sprite can be checked only after some time has passed.
    StepSeconds(1);
    EXPECT_EQ(
        world->ActiveScene()->Find("HUD/VehicleMenu/PreviewFrame/Preview")->GetComponent<Image>()->Sprite(),
        "textures/vehicles/RapidResponseVan.asset.json");
    EXPECT_FALSE(prefs->HasKey("VehicleUnlockStatusRapidResponseVan"));
    EXPECT_TRUE(log.bought.empty() && log.refused.empty());

    TapOn("HUD/VehicleMenu/Offer/BuyButton");
    EXPECT_EQ(PlayerScore::Instance()->GetScore(), 200);
    EXPECT_EQ(pickedNames, (std::vector<std::string>{"Ambulance", "RapidResponseVan"}));
    EXPECT_EQ(log.bought, std::vector<std::string>{"RapidResponseVan"});
    EXPECT_TRUE(Card("RapidResponseVan")->IsUnlocked());
    EXPECT_TRUE(Card("RapidResponseVan")->IsSelected());
    EXPECT_FALSE(Card("Ambulance")->IsSelected()) << "one card selected at a time";
    EXPECT_TRUE(Card("FireRescueTruck")->IsDisabled()) << "450 is now above the lowered score";
    EXPECT_TRUE(Card("MedicBuggy")->IsDisabled());
    EXPECT_EQ(Models(), std::vector<std::string>{"RapidResponseVan"});
    EXPECT_FLOAT_EQ(Follower()->_topSpeed, 5.5f);
    EXPECT_FLOAT_EQ(Follower()->_acceleration, 3.5f);
    // Already on disk, read by a store of its own.
    {
        // The test itself never calls Save, so these values depend on the purchase having been
        // written out by the game. Asking the live store instead would not show that.
        engine::Preferences reread(prefsDir.Path());
        EXPECT_EQ(reread.GetInt("TotalScore"), 200);
        EXPECT_EQ(reread.GetInt("VehicleUnlockStatusRapidResponseVan"), 1);
        EXPECT_EQ(reread.GetString("SelectedVehicleAmbulances"), "RapidResponseVan");
    }
    // A second BUY spends nothing; the menu closes itself and the burst plays over the road.
    Menu()->Buy();
    EXPECT_EQ(PlayerScore::Instance()->GetScore(), 200);
    EXPECT_EQ(log.bought.size(), 1u);
    // Long enough for the menu's delay after a purchase, _closeDelayAfterPurchase, to run out.
    StepSeconds(0.7);
    EXPECT_FALSE(Menu()->GetGameObject().ActiveSelf());
    int bursts = 0;
    for (const auto& root : world->ActiveScene()->Roots()) {
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the name begins with "Confetti". The burst is looked for among the scene's roots,
        // outside the menu, which is hidden by now.
        bursts += root->Name().rfind("Confetti", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(bursts, 1);

    // Tapping the owned cards selects them without paying again.
    Menu()->GetGameObject().SetActive(true);
    TapCard("RapidResponseVan");
    EXPECT_EQ(PlayerScore::Instance()->GetScore(), 200);
    // For an owned vehicle the card's tap alone selects it: the stored selection and the model
    // change without any BUY.
    TapCard("Ambulance");
    EXPECT_EQ(PlayerScore::Instance()->GetScore(), 200);
    EXPECT_EQ(prefs->GetString("SelectedVehicleAmbulances"), "Ambulance");
    EXPECT_EQ(Models(), std::vector<std::string>{"Ambulance"});

    TapOn("HUD/VehicleMenu/BackButton");
    EXPECT_FALSE(Menu()->GetGameObject().ActiveSelf());
}

TEST_F(VehicleMenuTest, ThePictureOfTheChosenVehicleIsLabelledAndOpensTheMenuInsteadOfStarting) {
    OpenLevel();
    EXPECT_EQ(world->ActiveScene()
                  ->Find("HUD/StartPanel/HintPanel/ChosenVehicle/Label")
                  ->GetComponent<Text>()
                  ->GetText(),
              "YOUR VEHICLE");
    bool started = false;
    // Subscribed before the tap, so a start caused by the tap would be recorded. The flag is
    // declared first because the handler writes to it by reference.
    Subscription start = GameManager::Instance()->OnLevelStart.Subscribe(
        [&](GameManager*, const EventArgs&) { started = true; });
    TapOn("HUD/StartPanel/HintPanel/ChosenVehicle");
    EXPECT_TRUE(Menu()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(started);
}

TEST_F(VehicleMenuTest, AVehicleListedTwiceIsBoughtOnce) {
    // Two cards for one vehicle (a class that lists it twice): the second reads ownership from the
    // store, so it selects without charging again.
    prefs->SetInt("TotalScore", 700);
    OpenLevel();
    TapOn("HUD/StartPanel/HintPanel/MenuButton");
    // The truck's card is turned into a second card for the van, since the shipped catalogue lists
    // each vehicle once. From then on Card("FireRescueTruck") finds nothing, so the pointer is
    // fetched beforehand.
    VehicleCardUI* twin = Card("FireRescueTruck");
    ASSERT_NE(twin, nullptr);
    VehicleSO* van = Card("RapidResponseVan")->Vehicle();
    twin->SetVehicleSO(van);
    // Collected by hand because Card stops at the first match and would miss the twin.
    std::vector<VehicleCardUI*> vans;
    for (const Ref<VehicleCardUI>& card : Menu()->Cards()) {
        if (card && card->Vehicle() == van) {
            vans.push_back(card.Get());
        }
    }
    ASSERT_EQ(vans.size(), 2u);
    // The first pass pays 700 - 300 = 400. The second pass taps the other card and calls Buy
    // again, and the score must still be 400 with that card showing as unlocked.
    for (VehicleCardUI* card : vans) {
        Step();
        auto* rect = card->GetGameObject().GetComponent<RectTransform>();
        TapAt(0.5f * (rect->ScreenMin() + rect->ScreenMax()));
        Menu()->Buy();
        EXPECT_EQ(PlayerScore::Instance()->GetScore(), 400) << "one purchase of 300";
        EXPECT_TRUE(card->IsUnlocked());
    }
}

TEST_F(VehicleMenuTest, ScoreAgainstPriceDecidesWhetherBuyBuysAndAShortOneSaysByHowMuch) {
    struct Case {
        int score;
        bool buys;
        const char* status; // after the card's tap
    };
    // The van costs 300. A score of 300 is just enough, 299 lacks 300 - 299 = 1, and a debt of 50
    // adds to the price: 300 - (-50) = 350.
    for (const Case& c : {Case{300, true, "Tap BUY to own it"}, Case{299, false, "Need 1 more"},
                          Case{-50, false, "Need 350 more"}}) {
        SCOPED_TRACE(c.score);
        // Without this the van bought in the first case would still be owned in the next ones, and
        // nothing could be refused.
        prefs->DeleteAll();
        prefs->SetInt("TotalScore", c.score);
        OpenLevel();
        // Built inside the loop, so the counts below start from zero for every case.
        PurchaseLog log;
        Menu()->GetGameObject().SetActive(true);
        Step();
        EXPECT_EQ(Card("RapidResponseVan")->IsDisabled(), !c.buys) << "greyed exactly below the price";
        TapCard("RapidResponseVan");
        EXPECT_EQ(OfferText("Status"), c.status);
        EXPECT_EQ(Buy()->Interactable(), c.buys);
        EXPECT_EQ(Card("RapidResponseVan")->IsShaking(), !c.buys) << "a card it cannot pay for shakes";
        if (!c.buys) {
            EXPECT_EQ(log.refused,
                      std::vector<std::string>{"RapidResponseVan short " + std::to_string(300 - c.score)});
        }
        TapOn("HUD/VehicleMenu/Offer/BuyButton");
        // Calling Buy directly bypasses the button's interactable flag, so the menu's own check
        // has to refuse. When the vehicle was affordable the tap above has already bought it, and
        // this second call must add nothing.
        Menu()->Buy(); // also past the greyed button: still nothing
        EXPECT_EQ(PlayerScore::Instance()->GetScore(), c.buys ? c.score - 300 : c.score);
        EXPECT_EQ(prefs->GetInt("VehicleUnlockStatusRapidResponseVan"), c.buys ? 1 : 0);
        EXPECT_EQ(prefs->GetString("SelectedVehicleAmbulances"), c.buys ? "RapidResponseVan" : "Ambulance");
        // The initial pick of the default counts as one, and a purchase adds the second.
        EXPECT_EQ(pickedNames.size(), c.buys ? 2u : 1u);
        EXPECT_EQ(log.bought.size(), c.buys ? 1u : 0u);
        // The tap on the greyed button adds no refusal, because the click does not get through;
        // hence two and not three.
        EXPECT_EQ(log.refused.size(), c.buys ? 0u : 2u) << "the card's tap and the forced BUY";
        // The shake ends where it started.
        StepSeconds(0.5);
        auto* rect = Card("RapidResponseVan")->GetGameObject().GetComponent<RectTransform>();
        EXPECT_FALSE(Card("RapidResponseVan")->IsShaking());
        // Cards stand 486 units apart and the ambulance's card, the van's neighbour, was not
        // tapped. Its position therefore gives the van card's resting place without having to
        // record it before the shake.
        EXPECT_NEAR(rect->AnchoredPosition().x,
                    Card("Ambulance")->GetGameObject().GetComponent<RectTransform>()->AnchoredPosition().x +
                        486.0f,
                    1e-3);
    }
}

/// A file layer whose writes fail while `failing` is set.
class FlakyFiles final : public PrefsFileSystem {
public:
    // Keeps a reference to the caller's flag, which must outlive this object. Everything except a
    // failing Create is passed on to the real file layer.
    explicit FlakyFiles(bool& failing) : _failing(failing), _posix(PrefsFileSystem::Posix()) {}
    ReadResult Read(const std::string& p, size_t m, std::string& o) override { return _posix->Read(p, m, o); }
    bool Exists(const std::string& p) override { return _posix->Exists(p); }
    bool MakeDirectories(const std::string& p) override { return _posix->MakeDirectories(p); }
    int Create(const std::string& p) override {
        // Create hands out the handle that Write, Sync and Close work on, so refusing here stops a
        // save at its first step. Reads still work meanwhile. The result -1 means no handle, and
        // _problem holds the reason.
        if (_failing) {
            _problem = "no space left on the device";
            return -1;
        }
        return _posix->Create(p);
    }
    bool Write(int h, const std::string& d) override { return _posix->Write(h, d); }
    bool Sync(int h) override { return _posix->Sync(h); }
    void Close(int h) override { _posix->Close(h); }
    bool Rename(const std::string& a, const std::string& b) override { return _posix->Rename(a, b); }
    bool Remove(const std::string& p) override { return _posix->Remove(p); }
    bool SyncDirectory(const std::string& p) override { return _posix->SyncDirectory(p); }
    std::vector<std::string> List(const std::string& d) override { return _posix->List(d); }
    bool Lock(const std::string& d) override { return _posix->Lock(d); }
    void Unlock() override { _posix->Unlock(); }

private:
    // A reference and not a copy, so a test can switch the failure on and off while the store is
    // in use.
    bool& _failing;
    std::unique_ptr<PrefsFileSystem> _posix;
};

class VehicleMenuFullDiskTest : public VehicleMenuTest {
protected:
    // Passes on a reference to this fixture's member, so it may be called only once the fixture is
    // constructed. From a base constructor the call would not reach this override at all.
    std::unique_ptr<PrefsFileSystem> PrefsFiles() override { return std::make_unique<FlakyFiles>(failing); }
    bool failing = false;
};

TEST_F(VehicleMenuFullDiskTest, APurchaseTheStoreCannotWriteIsUndoneAndCanBeMadeLater) {
    prefs->SetInt("TotalScore", 500);
    OpenLevel();
    // Puts the score of 500 on disk while writing still works, which gives the later read from
    // disk a known state to compare with.
    ASSERT_TRUE(prefs->Save());
    PurchaseLog log;
    Menu()->GetGameObject().SetActive(true);
    // Switched on after the level has opened, so the initial pick is saved normally and the
    // purchase is what meets the failure.
    failing = true;
    BuyCard("RapidResponseVan");
    EXPECT_EQ(PlayerScore::Instance()->GetScore(), 500) << "the coins are kept";
    EXPECT_FALSE(Card("RapidResponseVan")->IsUnlocked());
    EXPECT_FALSE(prefs->HasKey("VehicleUnlockStatusRapidResponseVan"));
    EXPECT_EQ(prefs->GetString("SelectedVehicleAmbulances"), "Ambulance");
    EXPECT_TRUE(Card("Ambulance")->IsSelected());
    EXPECT_EQ(pickedNames, std::vector<std::string>{"Ambulance"});
    EXPECT_EQ(Models(), std::vector<std::string>{"Ambulance"});
    EXPECT_TRUE(log.bought.empty());
    // The outcome is "not saved" with a shortfall of 0, since 500 covers the price of 300. The
    // reason was the disk, not the coins.
    EXPECT_EQ(log.refused, std::vector<std::string>{"RapidResponseVan not saved 0"});
    EXPECT_EQ(OfferText("Status"), "Could not save. Try again");
    EXPECT_TRUE(ErrorLogged("could not be saved"));
    {
        engine::Preferences onDisk(prefsDir.Path());
        EXPECT_EQ(onDisk.GetInt("TotalScore"), 500);
        EXPECT_FALSE(onDisk.HasKey("VehicleUnlockStatusRapidResponseVan"));
    }
    // Once the disk takes writes again, the same BUY goes through.
    failing = false;
    Step();
    // No second tap on the card is needed: the van is still on offer after the failed attempt.
    TapOn("HUD/VehicleMenu/Offer/BuyButton");
    EXPECT_EQ(PlayerScore::Instance()->GetScore(), 200);
    EXPECT_EQ(log.bought, std::vector<std::string>{"RapidResponseVan"});
    engine::Preferences onDisk(prefsDir.Path());
    EXPECT_EQ(onDisk.GetInt("TotalScore"), 200);
    EXPECT_EQ(onDisk.GetInt("VehicleUnlockStatusRapidResponseVan"), 1);
}

TEST_F(VehicleMenuTest, PressFeedbackShrinksAndShadesEnabledCardsOnly) {
    // Exactly the van's price, so the van's card is enabled while the buggy's, at 700, is greyed
    // out. The loop thus covers one card of each kind.
    prefs->SetInt("TotalScore", 300);
    OpenLevel();
    Menu()->GetGameObject().SetActive(true);
    Step();
    for (const char* vehicle : {"RapidResponseVan", "MedicBuggy"}) {
        SCOPED_TRACE(vehicle);
        VehicleCardUI* card = Card(vehicle);
        auto* rect = card->GetGameObject().GetComponent<RectTransform>();
        // The tap helpers are not used here because they release after one frame, and this press
        // has to be held.
        input->SetPointer(0.5f * (rect->ScreenMin() + rect->ScreenMax()));
        Step();
        input->SetButton(0, true);
        // Held long enough for the shrinking and shading to reach their end values, 0.9 in scale
        // and 0.3 in overlay opacity.
        StepSeconds(0.3);
        const bool enabled = !card->IsDisabled();
        EXPECT_NEAR(card->GetTransform().LocalScale().x, enabled ? 0.9f : 1.0f, 1e-4);
        EXPECT_NEAR(card->_overlay->Color().a, enabled ? 0.3f : 0.0f, 1e-4);
        // Dragged off before release: no click, and the card springs back.
        input->SetPointer({5, 5});
        // This frame passes with the button still down and the pointer off the card, so the
        // release that follows happens elsewhere and is no click.
        Step();
        input->SetButton(0, false);
        StepSeconds(0.3);
        EXPECT_NEAR(card->GetTransform().LocalScale().x, 1.0f, 1e-4);
        EXPECT_NEAR(card->_overlay->Color().a, 0.0f, 1e-4);
    }
    EXPECT_EQ(PlayerScore::Instance()->GetScore(), 300) << "a press that ends elsewhere buys nothing";
}

TEST_F(VehicleMenuTest, TheSelectionSurvivesARestartAndIsKeptPerClass) {
    prefs->SetInt("TotalScore", 1000);
    OpenLevel(3);
    Menu()->GetGameObject().SetActive(true);
    Step();
    // Leaves 1000 - 700 = 300, the score checked after the level is reopened.
    BuyCard("MedicBuggy");
    prefs->Save();

    // What is on disk, read by a store of its own, is what the next run starts from.
    engine::Preferences onDisk(prefsDir.Path());
    EXPECT_EQ(onDisk.GetString("SelectedVehicleAmbulances"), "MedicBuggy");
    // Reopening rebuilds the menu and its cards from the stored values, as a new run would. The
    // live store is reused here, while the separate one above covers the disk.
    OpenLevel(3);
    EXPECT_EQ(pickedNames, std::vector<std::string>{"MedicBuggy"});
    EXPECT_EQ(Models(), std::vector<std::string>{"MedicBuggy"});
    EXPECT_FLOAT_EQ(Follower()->_topSpeed, 6.5f);
    EXPECT_EQ(PlayerScore::Instance()->GetScore(), 300);

    // The prison level has its own class and its own default.
    OpenLevel(4);
    EXPECT_EQ(CardNames(),
              (std::vector<std::string>{"PoliceCar", "PrisonVan", "ArmoredTruck", "Interceptor"}));
    EXPECT_EQ(pickedNames, std::vector<std::string>{"PoliceCar"});
    EXPECT_EQ(Models(), std::vector<std::string>{"PoliceCar"});
    // Each class stores its selection under its own key, so picking the police default leaves the
    // ambulance choice untouched.
    EXPECT_EQ(prefs->GetString("SelectedVehicleAmbulances"), "MedicBuggy");
    EXPECT_EQ(prefs->GetString("SelectedVehiclePoliceVehicles"), "PoliceCar");
}

TEST_F(VehicleMenuTest, TamperedPreferencesNeverGrantAVehicleOrCrash) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*tamper)(engine::Preferences&);
        const char* error; // logged, or "" for none
    };
    const Case cases[] = {
        {"selection names no vehicle",
         [](Preferences& p) { p.SetString("SelectedVehicleAmbulances", "Tank"); }, "picks no owned vehicle"},
        {"selection names a vehicle of the other class",
         [](Preferences& p) { p.SetString("SelectedVehicleAmbulances", "PoliceCar"); },
         "picks no owned vehicle"},
        {"selection names a locked vehicle the score could pay",
         [](Preferences& p) {
             // 900 would cover the buggy's price of 700, so this shows that a selection naming a
             // locked vehicle neither unlocks it nor buys it.
             p.SetInt("TotalScore", 900);
             p.SetString("SelectedVehicleAmbulances", "MedicBuggy");
         },
         "is not owned"},
        {"unlock stored as 2", [](Preferences& p) { p.SetInt("VehicleUnlockStatusMedicBuggy", 2); }, ""},
        {"unlock stored as text", [](Preferences& p) { p.SetString("VehicleUnlockStatusMedicBuggy", "1"); },
         ""},
        {"negative score and unknown keys",
         [](Preferences& p) {
             p.SetInt("TotalScore", -100000);
             p.SetInt("VehicleUnlockStatusTank", 1);
             p.SetString("SelectedVehicleNoSuchClass", "Tank");
         },
         ""},
        {"selection stored as a number", [](Preferences& p) { p.SetInt("SelectedVehicleAmbulances", 3); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->DeleteAll();
        c.tamper(*prefs);
        // Read after the tampering, so the comparison is with the altered score, for example
        // -100000, and not with a clean one.
        const int scoreBefore = prefs->GetInt("TotalScore");
        // Otherwise an error logged by an earlier case could satisfy the check for this one.
        logs.lines.clear();
        OpenLevel();
        EXPECT_FALSE(Card("MedicBuggy")->IsUnlocked());
        EXPECT_EQ(PlayerScore::Instance()->GetScore(), scoreBefore) << "nothing bought";
        // Compared with 1 and not with 0, because one case stores 2 under this key. Only exactly 1
        // counts as owned.
        EXPECT_EQ(prefs->GetInt("VehicleUnlockStatusMedicBuggy", 0) == 1, false);
        // Two outcomes are kept apart. A selection that names a vehicle the player cannot have is
        // logged and leads to no pick, so the model and speed authored in the level stay. In the
        // remaining cases the default vehicle is picked as on a first run.
        if (*c.error) {
            EXPECT_TRUE(ErrorLogged(c.error));
            EXPECT_TRUE(pickedNames.empty());
            EXPECT_FLOAT_EQ(Follower()->_topSpeed, 5.0f) << "the authored speed";
            EXPECT_EQ(Models(), std::vector<std::string>{"Ambulance"}) << "the authored model stays";
        } else {
            EXPECT_EQ(pickedNames, std::vector<std::string>{"Ambulance"})
                << "unreadable selection: the default";
        }
        // The level still plays.
        GameManager::Instance()->LevelStart();
        StepSeconds(1);
        EXPECT_GT(Follower()->CurrentSpeed(), 0.0f);
    }
}

TEST_F(VehicleMenuTest, AClassWithoutARecordLogsAndLeavesAnEmptyUsableMenu) {
    // OpenLevel is not used because the record has to go after the load but before the first
    // frames, in which the menu builds its cards.
    ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
    VehicleManager::Instance()->_vehicleRecordStructList.erase(
        VehicleManager::Instance()->_vehicleRecordStructList.begin());
    Step(2);
    EXPECT_TRUE(ErrorLogged("No vehicle of the selected class found"));
    EXPECT_TRUE(Menu()->Cards().empty());
    EXPECT_TRUE(pickedNames.empty());
    TapOn("HUD/StartPanel/HintPanel/MenuButton");
    EXPECT_TRUE(Menu()->GetGameObject().ActiveSelf());
    TapOn("HUD/VehicleMenu/BackButton");
    EXPECT_FALSE(Menu()->GetGameObject().ActiveSelf());
}

TEST_F(VehicleMenuTest, TheOpenButtonPulsesOncePerInstallationAndHidesAtTheStart) {
    struct Case {
        int score;
        int hintStatus;
        bool pulses;
    };
    // 300 is the price of the cheapest vehicle that is not free, so 299 is just too little and 300
    // just enough. The last case has plenty of coins, but its hint is already marked as shown.
    for (const Case& c : {Case{299, 0, false}, Case{300, 0, true}, Case{5000, 1, false}}) {
        SCOPED_TRACE(c.score);
        prefs->DeleteAll();
        prefs->SetInt("TotalScore", c.score);
        prefs->SetInt("ShopHintStatus", c.hintStatus);
        OpenLevel();
        auto* button = world->ActiveScene()
                           ->Find("HUD/StartPanel/HintPanel/MenuButton")
                           ->GetComponent<VehicleSelectionMenuButtonUI>();
        EXPECT_EQ(button->IsScaling(), c.pulses);
        // Pulsing marks the hint as shown by storing 1, which keeps it from pulsing at the next
        // opening. Without a pulse the stored value stays as it was.
        EXPECT_EQ(prefs->GetInt("ShopHintStatus"), c.pulses ? 1 : c.hintStatus);
        EXPECT_EQ(button->_carImage->Sprite(), "textures/vehicles/Ambulance.asset.json")
            << "the class picture";
        StepSeconds(0.25);
        EXPECT_EQ(button->GetTransform().LocalScale().x > 1.01f, c.pulses);
        if (c.pulses) {
            TapOn("HUD/StartPanel/HintPanel/MenuButton");
            EXPECT_FLOAT_EQ(button->GetTransform().LocalScale().x, 1.0f) << "opening stops the pulse";
            // The menu opened by the tap is closed again before the level starts, so every case
            // reaches the start with the menu hidden.
            TapOn("HUD/VehicleMenu/BackButton");
        }
        GameManager::Instance()->LevelStart();
        Step();
        EXPECT_FALSE(button->GetGameObject().ActiveSelf());
    }
}

/// The two previews' material values, tick by tick, through the shipped menu and start screen.
TEST_F(VehicleMenuTest, PreviewsRunTheirMaterialPropertyLinearlyAndEndExactly) {
    prefs->SetInt("TotalScore", 1000);
    OpenLevel();
    Material* build = PreviewMaterialOf(
        world->ActiveScene()->Find("HUD/VehicleMenu/PreviewFrame/Preview")->GetComponent<Image>());
    Material* dissolve = PreviewMaterialOf(
        world->ActiveScene()->Find("HUD/StartPanel/HintPanel/ChosenVehicle")->GetComponent<Image>());
    ASSERT_TRUE(build && dissolve);
    const int progress = Material::PropertyToId("_Progress");
    const int amount = Material::PropertyToId("_DissolveAmount");
    auto* preview = world->ActiveScene()->Find("HUD/VehicleMenu/PreviewFrame/Preview")->GetComponent<Image>();

    Menu()->GetGameObject().SetActive(true);
    StepSeconds(1); // the initial pick's transition finishes once the menu shows
    EXPECT_FLOAT_EQ(build->GetFloat(progress), 1.0f);
    EXPECT_FLOAT_EQ(dissolve->GetFloat(amount), 0.0f);
    EXPECT_EQ(preview->Sprite(), "textures/vehicles/Ambulance.asset.json");

    Menu()->_closeDelayAfterPurchase = 10; // stays open while the preview is watched
    // The click handler is called directly because TapCard would run four frames, and the samples
    // below must begin on the first tick of the transition.
    Card("MedicBuggy")->OnPointerClick({});
    EXPECT_FLOAT_EQ(dissolve->GetFloat(amount), 0.0f) << "only looked at: the start screen keeps its picture";
    Menu()->Buy();
    EXPECT_FLOAT_EQ(dissolve->GetFloat(amount), 1.0f) << "swapped in fully dissolved";
    std::vector<float> built, dissolved;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        built.push_back(build->GetFloat(progress));
        dissolved.push_back(dissolve->GetFloat(amount));
    }
    // 0.3 s down at 1/60 s a tick: the first tick shows the start value, 18 ticks of steps, then the
    // end value and the swap; the same up again.
    EXPECT_FLOAT_EQ(built[0], 1.0f);
    // 0.3 s is 18 ticks, so each step takes off 1/18 and nine of them leave 1 - 9/18 = 0.5.
    EXPECT_NEAR(built[9], 0.5f, 1e-4);
    EXPECT_NEAR(built[18], 0.0f, 1e-4);
    EXPECT_EQ(preview->Sprite(), "textures/vehicles/MedicBuggy.asset.json");
    // On the way up the tolerance is 0.06, slightly more than one step of 1/18, about 0.056. The
    // check therefore allows the rise to begin one tick earlier or later.
    EXPECT_NEAR(built[20], 0.0f, 0.06f) << "building up from nothing";
    EXPECT_NEAR(built[29], 0.5f, 0.06f);
    EXPECT_FLOAT_EQ(built.back(), 1.0f) << "ends exactly whole";
    // Starts at 21 so that both values compared lie in the rising half; before that the property
    // is still falling.
    for (size_t i = 21; i < built.size(); ++i) {
        EXPECT_GE(built[i], built[i - 1]) << i;
    }
    EXPECT_FLOAT_EQ(dissolved[0], 1.0f);
    // Half way after 15 ticks means a fall of 1/30 per tick, or 0.5 s in all. The 60 sampled
    // frames last 1 s and so hold this transition as well as the 0.6 s of the other preview.
    EXPECT_NEAR(dissolved[15], 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(dissolved.back(), 0.0f) << "ends exactly whole";
    for (size_t i = 1; i < dissolved.size(); ++i) {
        EXPECT_LE(dissolved[i], dissolved[i - 1]) << i;
    }

    // A zero duration ends at once.
    world->ActiveScene()
        ->Find("HUD/VehicleMenu/PreviewFrame/Preview")
        ->GetComponent<VehiclePreviewUIConstruction>()
        ->_duration = 0;
    Card("Ambulance")->OnPointerClick({});
    // Even with no duration the two halves take a frame each: this one ends at 0 with the new
    // sprite in place, and the next one ends at 1.
    Step();
    EXPECT_FLOAT_EQ(build->GetFloat(progress), 0.0f);
    EXPECT_EQ(preview->Sprite(), "textures/vehicles/Ambulance.asset.json");
    Step();
    EXPECT_FLOAT_EQ(build->GetFloat(progress), 1.0f);
}

/// The pixel box the driven model covers on a 720x1600 screen as the start screen's camera shows it.
glm::vec2 ProjectedModelSize(Scene& scene) {
    const GameObject* model = nullptr;
    // Finds the model through the spawner that owns its container, so the search works for any
    // level whatever the player object is called. A container without children is passed over.
    for (const auto& root : scene.Roots()) {
        std::vector<PlayerVehicleSpawner*> spawners;
        root->GetComponentsInChildren(spawners);
        if (!spawners.empty() && spawners[0]->_vehicleContainer &&
            spawners[0]->_vehicleContainer->GetTransform().ChildCount() > 0) {
            model = &spawners[0]->_vehicleContainer->GetTransform().GetChild(0)->GetGameObject();
        }
    }
    const Camera* camera = Camera::Main();
    if (!model || !camera) {
        // Records a failure without stopping the test; the caller then goes on with a size of
        // zero.
        ADD_FAILURE() << "no model or camera";
        return {};
    }
    // Starts inverted, so the first projected corner replaces both limits. If no filter has a mesh
    // they stay that way and the returned size is negative.
    glm::vec2 lo(1e9f), hi(-1e9f);
    std::vector<MeshFilter*> filters;
    model->GetComponentsInChildren(filters);
    for (MeshFilter* filter : filters) {
        const Mesh* mesh = filter->GetMesh();
        if (!mesh) {
            continue;
        }
        const Mesh::Bounds& b = mesh->GetBounds();
        const glm::mat4& toWorld = filter->GetTransform().LocalToWorldMatrix();
        // Each bit of the counter chooses min or max on one axis: corner 5, binary 101, takes
        // max.x, min.y and max.z. All eight are projected because, with rotation and perspective,
        // any of them may turn out to be the outermost on screen.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                                  (corner & 4) ? b.max.z : b.min.z);
            const glm::vec3 screen = camera->WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
            lo = glm::min(lo, glm::vec2(screen));
            hi = glm::max(hi, glm::vec2(screen));
        }
    }
    return hi - lo;
}

// A bought vehicle is a reward, not a bigger target: on a tall phone none covers more of the
// screen than the class's default, which the levels' framing was made for.
TEST_F(VehicleMenuTest, NoVehicleLooksBiggerOnTheRoadThanItsClassDefault) {
    struct ClassCase {
        int level;
        const char* vehicleClass;
        std::vector<std::string> vehicles; // the default first
    };
    const ClassCase classes[] = {
        {3, "Ambulances", {"Ambulance", "RapidResponseVan", "FireRescueTruck", "MedicBuggy"}},
        {4, "PoliceVehicles", {"PoliceCar", "PrisonVan", "ArmoredTruck", "Interceptor"}},
    };
    // Set before any level loads, so the layout and the camera work with the tall screen
    // throughout. The size is global, which is why it is reset at the end of the test.
    Screen::SetSize(720, 1600);
    for (const ClassCase& c : classes) {
        // Holds the size of the class's default, measured in the first pass of the inner loop. A
        // list that began with another vehicle would compare against the wrong size.
        glm::vec2 reference(0.0f);
        for (const std::string& vehicle : c.vehicles) {
            SCOPED_TRACE(vehicle);
            prefs->DeleteAll();
            // Both keys are needed: a selection without its unlock flag is refused, and the
            // authored model would be measured instead of this vehicle.
            prefs->SetInt("VehicleUnlockStatus" + vehicle, 1);
            prefs->SetString(std::string("SelectedVehicle") + c.vehicleClass, vehicle);
            OpenLevel(c.level);
            Step(2);
            const glm::vec2 size = ProjectedModelSize(*world->ActiveScene());
            std::printf("%-18s %6.1f x %6.1f px\n", vehicle.c_str(), size.x, size.y);
            if (vehicle == c.vehicles.front()) {
                reference = size;
                EXPECT_GT(size.y, 50.0f) << "the default is on screen";
                continue;
            }
            // One pixel of slack absorbs rounding: with a default 200 px wide, 201 still passes
            // and 202 fails.
            EXPECT_LE(size.x, reference.x + 1.0f);
            EXPECT_LE(size.y, reference.y + 1.0f);
        }
    }
    Screen::Reset();
}

} // namespace
