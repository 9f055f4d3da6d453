/*
 * Tests the quit dialog's two outputs, whether its object is active and how large it is, as it
 * grows in and shrinks away. Showing activates the object at once and then scales it up, while
 * hiding scales it down first and deactivates it only at zero. The tests step time by fractions of
 * SCALE_TIME to catch sizes on the way, and skip the animation where they need the dialog open
 * straight away. Taps on its buttons either shrink it away or ask the application to quit, and
 * neither makes a sound.
 */
#include "game/menus/QuitGameView.h"

#include "game/menus/InteractionSpacer.h"
#include "game/scenes/QuitDialogBuilder.h"

#include "DialogWorld.h"

#include "engine/ui/Button.h"

#include <gtest/gtest.h>

namespace {

// The quit dialog as the main menu builds it, initialised (so hidden) on a 2048x1536 screen.
class QuitGameViewTest : public ::testing::Test {
protected:
    QuitGameViewTest()
    {
        view = &BuildQuitDialog(dialogs.world.Scene(), dialogs.CanvasObject());
        view->Initialize();
        dialogs.world.Step();
    }

    test::World& World() { return dialogs.world; }
    bool Shown() const { return view->Owner().ActiveSelf(); }
    float Scale() const { return view->Owner().Transform().LocalScale().x; }
    // What the device's back key does on the title screen.
    void ToggleAsTheBackKey() { view->SetVisible(!Shown(), true); }

    test::DialogWorld dialogs;
    QuitGameView* view = nullptr;
};

TEST_F(QuitGameViewTest, InitializeHidesItAtZeroScale)
{
    EXPECT_FALSE(Shown());
    EXPECT_EQ(view->Owner().Transform().LocalScale(), (engine::Vector3{0.0f, 0.0f, 0.0f}));
}

TEST_F(QuitGameViewTest, GrowsFromNothingInAThirdOfASecondAndShrinksBackBeforeHiding)
{
    ToggleAsTheBackKey();
    EXPECT_TRUE(Shown());
    // Active already but still of no size, as no frame has run since the request.
    EXPECT_EQ(Scale(), 0.0f);
    World().StepBy(QuitGameView::SCALE_TIME / 2);
    // Linear: half the time, half the size.
    EXPECT_NEAR(Scale(), 0.5f, 1e-4f);
    World().StepBy(QuitGameView::SCALE_TIME / 2);
    EXPECT_EQ(view->Owner().Transform().LocalScale(), (engine::Vector3{1.0f, 1.0f, 1.0f}));

    ToggleAsTheBackKey();
    // Three quarters of the way down from 1 leaves 1 - 0.75 = 0.25, and the dialog must stay
    // active until the rest is gone.
    World().StepBy(QuitGameView::SCALE_TIME * 0.75f);
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(Scale(), 0.25f, 1e-4f);
    World().StepBy(QuitGameView::SCALE_TIME * 0.25f);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(Shown());
}

TEST_F(QuitGameViewTest, WithoutAnimationItChangesAtOnce)
{
    view->SetVisible(true, false);
    EXPECT_TRUE(Shown());
    // No frame is stepped between the request and the check, so the size has to be set within the
    // call itself.
    EXPECT_EQ(Scale(), 1.0f);
    view->SetVisible(false, false);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Scale(), 0.0f);
}

TEST_F(QuitGameViewTest, CancelAndBackgroundShrinkItAwayWithoutASound)
{
    const struct {
        const char* name;
        // A pointer to the getter, not a button, so the table can be written without a view and
        // the loop can tell the cases apart by comparing it.
        engine::Button* (QuitGameView::*button)() const;
    } cases[] = {
        {"cancel button", &QuitGameView::CancelGameButton},
        {"background", &QuitGameView::BackgroundButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->SetVisible(true, false);
        World().Advance(InteractionSpacer::MINIMUM_GAP_BETWEEN_INTERACTIONS);
        const int soundsBefore = dialogs.SoundsStarted();
        // The background is tapped near the left edge at half the screen's height, beside the
        // dialog and not at its own centre.
        const engine::Vector2 point = c.button == &QuitGameView::BackgroundButton
                                          ? engine::Vector2{60.0f, 768.0f}
                                          : test::DialogWorld::CentreOf((view->*c.button)()->Owner());
        dialogs.Tap(point);
        World().Step();
        // One frame after the tap it is smaller but still active, which shows that these buttons
        // close it with the animation.
        EXPECT_TRUE(Shown());
        EXPECT_LT(Scale(), 1.0f);
        World().Advance(QuitGameView::SCALE_TIME);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(dialogs.SoundsStarted(), soundsBefore);
        EXPECT_FALSE(World().QuitRequested());
    }
}

TEST_F(QuitGameViewTest, TheQuitButtonEndsTheApplicationAtOnce)
{
    view->SetVisible(true, false);
    World().Step();
    const int soundsBefore = dialogs.SoundsStarted();
    // The word under the button presses it as well as the button's face does.
    engine::SceneObject& word = *view->QuitGameButton()->Owner().FindChild("Label");
    dialogs.Tap(test::DialogWorld::CentreOf(word));
    EXPECT_TRUE(World().QuitRequested());
    // Quitting does not close the dialog: it stays at full size while the application ends.
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(dialogs.SoundsStarted(), soundsBefore);
}

TEST_F(QuitGameViewTest, TheLastRequestDecidesWhereARunningAnimationEnds)
{
    // Opened again while still shrinking: the closing's end no longer hides it.
    view->SetVisible(true, false);
    view->SetVisible(false, true);
    // A third of the closing has run, so the dialog is at about two thirds of its size when it is
    // opened again.
    World().StepBy(QuitGameView::SCALE_TIME / 3);
    view->SetVisible(true, true);
    // Long enough for both the abandoned closing and the new opening to have ended.
    World().Advance(QuitGameView::SCALE_TIME * 2);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Scale(), 1.0f);

    // A second closing asked for while closing shrinks on from where it is and then hides.
    view->SetVisible(false, true);
    World().StepBy(QuitGameView::SCALE_TIME / 2);
    // The dialog is still active at half size, so the toggle asks for hiding again, not for
    // showing.
    ToggleAsTheBackKey();
    EXPECT_TRUE(Shown());
    World().StepBy(QuitGameView::SCALE_TIME / 2);
    EXPECT_TRUE(Shown());
    // The second closing takes a full SCALE_TIME from 0.5 down to 0, so half of that time gives
    // 0.25. Had the first closing simply run on, it would have reached 0 and hidden by now.
    EXPECT_NEAR(Scale(), 0.25f, 1e-4f);
    World().StepBy(QuitGameView::SCALE_TIME / 2);
    EXPECT_FALSE(Shown());
}

} // namespace
