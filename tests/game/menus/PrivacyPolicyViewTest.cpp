/*
 * Tests the privacy panel through real touches on a simulated screen, checking whether it shows,
 * which page addresses the device was asked to open and how many clicks sounded. The fixture
 * builds and initialises the panel, which leaves it hidden, so a test opens it before touching it.
 * Holding a finger on the gate opens the page in the device's language and hides the panel, while
 * quick taps on the gate, the back button or the background only close it. Some tests go without
 * the fixture: one for the address alone, one for a view with nothing wired to it.
 */
#include "game/menus/PrivacyPolicyView.h"

#include "game/localisation/InternationalizationManager.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/ParentalGate.h"
#include "game/scenes/PrivacyPanelBuilder.h"

#include "DialogWorld.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kestrune::Internationalization::SystemLanguage;
using Kestrune::Internationalization::SystemLanguageFromTag;

// The privacy panel as the main menu builds it, initialised (so hidden) on a 2048x1536 screen.
class PrivacyPolicyViewTest : public ::testing::Test {
protected:
    PrivacyPolicyViewTest()
    {
        view = &BuildPrivacyPanel(dialogs.world.Scene(), dialogs.CanvasObject());
        view->Initialize();
        dialogs.world.Step();
    }

    test::World& World() { return dialogs.world; }
    bool Shown() const { return view->Owner().ActiveSelf(); }
    void Open()
    {
        view->SetVisible(true);
        World().Step();
    }
    engine::Vector2 GateCentre() const { return test::DialogWorld::CentreOf(view->ParentalGate()->Owner()); }
    // Holds a finger still on the gate until just past its hold time, then lifts it.
    void HoldOnGate()
    {
        // The finger goes down in a frame of its own before the time runs, and two extra frames
        // past HOLD_TIME keep the result from hanging on the exact frame in which the hold
        // completes.
        World().TouchDown(0, GateCentre());
        World().Step();
        World().Advance(ParentalGate::HOLD_TIME + 2 * test::World::FRAME);
        World().TouchUp(0, GateCentre());
        World().Step();
    }

    test::DialogWorld dialogs;
    PrivacyPolicyView* view = nullptr;
};

TEST(PrivacyPolicyUrl, EndsWithTheLanguageWordOfTheDevice)
{
    // Tags with a region, with an underscore and encoding, and with the language alone must all
    // resolve. Portuguese, Japanese and the empty tag have no page word of their own and fall back
    // to english.
    const struct {
        const char* tag;
        const char* word;
    } cases[] = {
        {"de-DE", "german"}, {"fr_FR.UTF-8", "french"}, {"it", "italian"}, {"es-MX", "spanish"},
        {"pt-BR", "english"}, {"ja-JP", "english"}, {"en-GB", "english"}, {"", "english"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrivacyPolicyView::PrivacyPolicyUrl(SystemLanguageFromTag(c.tag)),
                  std::string(PrivacyPolicyView::PrivacyOrigin()) + "/legal/privacy/tallowmere_mobile/privacy_" +
                      c.word + ".html")
            << c.tag;
    }
    // A secure origin with no path of its own.
    const std::string origin(PrivacyPolicyView::PrivacyOrigin());
    EXPECT_EQ(origin.rfind("https://", 0), 0u) << origin;
    EXPECT_EQ(origin.find('/', 8), std::string::npos) << origin;
}

TEST_F(PrivacyPolicyViewTest, InitializeHidesThePanel)
{
    EXPECT_FALSE(Shown());
    Open();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(dialogs.Clicks(), 0);
}

TEST_F(PrivacyPolicyViewTest, PassingTheGateOpensThePageInTheDeviceLanguageAndHidesThePanel)
{
    // One language with a page word of its own and one that falls back to english.
    for (const char* tag : {"de-DE", "ja-JP"}) {
        SCOPED_TRACE(tag);
        World().SetLanguage(tag);
        // The list is emptied on each pass so that the size checked below counts this pass's
        // openings alone.
        World().Device().OpenedUrls.clear();
        const int clicksBefore = dialogs.Clicks();
        Open();
        World().TouchDown(0, GateCentre());
        World().Step();
        World().Advance(ParentalGate::HOLD_TIME + 2 * test::World::FRAME);
        // A fatal check, because the next line reads the first element.
        ASSERT_EQ(World().OpenedUrls().size(), 1u);
        EXPECT_EQ(World().OpenedUrls()[0], PrivacyPolicyView::PrivacyPolicyUrl(SystemLanguageFromTag(tag)));
        EXPECT_FALSE(Shown());
        // The gate's click only: opening the page adds none.
        EXPECT_EQ(dialogs.Clicks() - clicksBefore, 1);
        // Everything above was checked with the finger still down, so the page opens when the hold
        // completes and not on release. Lifting the finger must not open it a second time.
        World().TouchUp(0, GateCentre());
        World().Step();
        EXPECT_EQ(World().OpenedUrls().size(), 1u);
    }
}

TEST_F(PrivacyPolicyViewTest, TheBackButtonAndTheBackgroundCloseItWithAClick)
{
    const struct {
        const char* name;
        engine::Vector2 point;
    } cases[] = {
        {"back button", test::DialogWorld::CentreOf(view->BackButton()->Owner())},
        // Beside the panel, on the dimmed screen.
        {"background", {60.0f, 768.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets the gap after the previous case's tap run out, so that this case's tap is not
        // dropped for coming too soon.
        World().Advance(InteractionSpacer::MINIMUM_GAP_BETWEEN_INTERACTIONS);
        Open();
        const int clicksBefore = dialogs.Clicks();
        dialogs.Tap(c.point);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(dialogs.Clicks() - clicksBefore, 1);
    }
}

TEST_F(PrivacyPolicyViewTest, ATapOnThePanelItselfLeavesItOpen)
{
    Open();
    // On the panel's body, between its text and its gate.
    dialogs.Tap({1024.0f + 150.0f, 768.0f - 380.0f});
    EXPECT_TRUE(Shown());
    EXPECT_EQ(dialogs.Clicks(), 0);
}

TEST_F(PrivacyPolicyViewTest, TheGatesTapsCloseItWithOneMoreClick)
{
    Open();
    for (int i = 0; i < ParentalGate::TAP_COUNT; ++i) dialogs.Tap(GateCentre());
    EXPECT_FALSE(Shown());
    // Each tap on the gate clicks once, and the closing that the last tap brings about adds one
    // more.
    EXPECT_EQ(dialogs.Clicks(), ParentalGate::TAP_COUNT + 1);
    EXPECT_TRUE(World().OpenedUrls().empty());
}

TEST_F(PrivacyPolicyViewTest, AHoldCutShortByClosingDoesNotOpenThePageOnReopening)
{
    Open();
    World().TouchDown(0, GateCentre());
    World().Step();
    // Only half the hold has passed when the panel closes, so the gate is left with an unfinished
    // hold.
    World().Advance(ParentalGate::HOLD_TIME / 2);
    view->Close(); // as the device's back key does
    World().Step();
    World().TouchUp(0, GateCentre());
    World().Step();
    Open();
    // No finger is down now. Twice the hold time is enough for a leftover hold to complete,
    // whether it resumed at half or started over.
    World().Advance(2 * ParentalGate::HOLD_TIME);
    EXPECT_TRUE(World().OpenedUrls().empty());
    EXPECT_TRUE(Shown());

    // A fresh hold still passes.
    HoldOnGate();
    EXPECT_EQ(World().OpenedUrls().size(), 1u);
}

TEST(PrivacyPolicyViewWiring, MissingReferencesAreLoggedAndThePanelStillHides)
{
    test::World world;
    // The component sits on a bare object without the builder, so none of its references are set.
    auto& view = world.CreateObject("PrivacyPolicyView").AddComponent<PrivacyPolicyView>();
    view.Initialize();
    EXPECT_FALSE(view.Owner().ActiveSelf());
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Error, "PrivacyPolicyView: the parental gate is not set"));
    // Showing and closing must also get by without the references, not just the initialising.
    view.SetVisible(true);
    view.Close();
    EXPECT_FALSE(view.Owner().ActiveSelf());
}

} // namespace

namespace {

TEST_F(PrivacyPolicyViewTest, ItsLabelsFollowALanguageChangeMadeWhileItIsHidden)
{
    using Kestrune::Internationalization::InternationalizationManager;
    engine::SceneObject& panel = *view->Owner().FindChild("SafeArea")->FindChild("Panel");
    // Looks the label up afresh on each call, so a later call sees the text as it is then.
    auto text = [&panel](const char* name) { return panel.FindChild(name)->GetComponent<engine::Label>()->Text(); };
    World().SetLanguage("en-US");
    Open();
    EXPECT_EQ(text("Title"), InternationalizationManager::Instance().GetString("Privacy_Title"));
    // The line before shows that the label uses the right key; this one pins the English wording,
    // which a missing translation would not match.
    EXPECT_EQ(text("Title"), "Privacy policy");
    view->Close();

    // The panel is not opened again after this, so the labels read below must have changed while
    // it was hidden.
    InternationalizationManager::Instance().SetSavedLanguage("de");
    EXPECT_FALSE(Shown());
    EXPECT_EQ(text("Title"), "Datenschutzerklärung");
    EXPECT_EQ(text("GateInstruction"), InternationalizationManager::Instance().GetString("ParentalGate_Instruction"));
    EXPECT_EQ(text("Text").rfind("In unserer Datenschutzerklärung", 0), 0u) << text("Text");
}

} // namespace
