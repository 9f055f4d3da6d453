/*
 * Walks through the title, the gallery and the detail view on three screens of different shape and
 * density and measures what a finger has to hit there. Each screen gets a fresh menu world, whose
 * safe area is set before the scene loads. The panels are opened in the order a player meets them,
 * since the detail view is reached by tapping a gallery thumbnail, and each hands its targets to
 * one shared check.
 */
#include "game/menus/DetailView.h"
#include "game/menus/GalleryView.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MusicToggleButton.h"
#include "game/menus/SelectPunchItem.h"
#include "game/menus/SelectPunchView.h"
#include "game/menus/ThumbnailView.h"
#include "game/menus/TitleScreenView.h"

#include "tests/game/menus/MenuWorld.h"

#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Screen {
    int width, height;
    float dpi;
    // In pixels, as x, y, width and height: the phone's area runs from 80 to 80 + 2240 = 2320,
    // leaving 80 pixels free on the right as well.
    engine::Rect safe;
    const char* name;
};

// A tablet, a desktop-sized 16:9 screen and a dense 20:9 phone with a notch on the left.
const Screen SCREENS[] = {
    {2048, 1536, 264.0f, {0.0f, 0.0f, 2048.0f, 1536.0f}, "4:3 tablet"},
    {1920, 1080, 160.0f, {0.0f, 0.0f, 1920.0f, 1080.0f}, "16:9"},
    {2400, 1080, 400.0f, {80.0f, 0.0f, 2240.0f, 1080.0f}, "20:9 phone"},
};
// Android's minimum touch target, and about twice that for the main choices.
constexpr float MINIMUM_DP = 48.0f;
constexpr float MAIN_CHOICE_DP = 85.0f;
// Nothing that fires on touch in this share of the screen along its bottom edge.
constexpr float WRIST_BAND = 0.1f;

// The flag picks the size limit, 85 dp for a main choice and 48 dp otherwise. The object is
// borrowed from the menu world and must not be used after that world is gone.
struct Target {
    engine::SceneObject* object;
    bool mainChoice;
};

void ExpectTargetsFit(const Screen& screen, const std::vector<Target>& targets, const std::string& what)
{
    // One dp is one pixel at 160 dpi. At 264 dpi it is 1.65 pixels, so 48 dp need 79.2 pixels; at
    // 400 dpi it is 2.5, so they need 120.
    const float pixelsPerDp = screen.dpi / 160.0f;
    for (const Target& target : targets) {
        const engine::Rect r = engine::RectTransform::On(*target.object).ScreenRect();
        const std::string where = std::string(screen.name) + ", " + what + ": " + target.object->Name();
        // The half pixel here and in the next two checks absorbs rounding in the layout.
        EXPECT_GE(r.x, screen.safe.x - 0.5f) << where;
        EXPECT_LE(r.x + r.width, screen.safe.x + screen.safe.width + 0.5f) << where;
        EXPECT_LE(r.y + r.height, screen.safe.y + screen.safe.height + 0.5f) << where;
        // Measured from the bottom of the whole screen, not of the safe area: 1536 * 0.1 = 153.6
        // pixels on the tablet, 108 on the others.
        EXPECT_GE(r.y, screen.height * WRIST_BAND) << where;
        // The shorter side decides, so a wide but flat button fails.
        const float side = std::min(r.width, r.height) / pixelsPerDp;
        EXPECT_GE(side, target.mainChoice ? MAIN_CHOICE_DP : MINIMUM_DP) << where;
    }
}

TEST(MainMenuLayoutTest, TouchTargetsAreLargeAndClearOfTheEdges)
{
    for (const Screen& screen : SCREENS) {
        test::MenuWorld menus(screen.width, screen.height, screen.dpi);
        menus.world.SetSafeArea(screen.safe);
        menus.Load();
        TitleScreenView& title = menus.Title();
        ExpectTargetsFit(screen,
            {{&title.PlayButtonAnimals.Get()->Owner(), true}, {&title.PlayButtonComics.Get()->Owner(), true},
                {&title.PrivacyPolicyButton.Get()->Owner(), false}},
            "title");

        menus.OpenGallery("Animals");
        GalleryView& gallery = menus.Gallery();
        // The first thumbnail, at rest, lies wholly in view.
        ExpectTargetsFit(screen,
            {{&gallery._backButton.Get()->Owner(), false}, {&gallery._musicToggleButton.Get()->Owner(), false},
                {&gallery.Thumbnails().front().Get()->Owner(), true}},
            "gallery");

        menus.OpenDetail(0);
        DetailView& detail = menus.Detail();
        std::vector<Target> targets{{&detail.PlayButton.Get()->Owner(), true}, {&detail.HideButton.Get()->Owner(), false}};
        // Items are measured selected, at full size.
        for (const auto& item : detail.SelectPunchView.Get()->SelectPunchItems) {
            item.Get()->SetSelected(true, false);
            targets.push_back({&item.Get()->Owner(), true});
        }
        ExpectTargetsFit(screen, targets, "detail view");
    }
}

} // namespace
