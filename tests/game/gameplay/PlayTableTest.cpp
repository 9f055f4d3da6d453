/*
 * Builds a board for several screen shapes, changes the camera zoom and compares the table
 * sprite's extent in world units with the camera's half extents after each frame.
 */
#include "tests/game/gameplay/HandBoard.h"

#include "game/board/SnapPreview.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/PlayTable.h"

#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gameplay_test::HandBoard;

// The table covers the camera's whole view on every screen shape and at every zoom the game
// uses, also in the frame a zoom changes, and lies below the snap preview.
TEST(PlayTable, CoversTheWholeViewAtEveryZoomAndShape)
{
    struct Case {
        int width, height;
    };
    // The screen size is fixed when the board is built, so each shape gets its own. Wide screens
    // ask most of the width: 3840 by 1080 at zoom 12 shows 12 * 3840 / 1080 = 42.7 units to either
    // side.
    for (const Case c : {Case{2048, 1536}, Case{2400, 1080}, Case{3840, 1080}, Case{1080, 1920}}) {
        HandBoard board(3, 2, c.width, c.height);
        engine::SceneObject* table = board.world.Scene().Find("PlayTable");
        ASSERT_NE(table, nullptr);
        const engine::SpriteRenderer& renderer = *table->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(renderer.GetSprite()) << "the table picture is in the runtime folder";
        EXPECT_LT(renderer.SortingOrder(), board.game->SnapPreview->GetComponent<engine::SpriteRenderer>()->SortingOrder());
        const engine::Sprite& sprite = *renderer.GetSprite();
        for (const float zoom : {2.5f, 5.0f, 12.0f}) {
            board.game->SetCameraZoom(zoom, true, 0.5f);
            // Checking after each step also covers the sizes the camera passes through, not just
            // the one it settles on.
            for (int frame = 0; frame < 40; ++frame) {
                board.world.Step();
                const engine::Vector2 half = board.camera->HalfExtents();
                const float scale = table->Transform().LocalScale().x;
                // Pixels over pixels per unit give world units, and half of the scaled size is the
                // reach from the table's centre. The x scale serves for the height too.
                const float w = sprite.Rect().Width / sprite.PixelsPerUnit() * scale * 0.5f;
                const float h = sprite.Rect().Height / sprite.PixelsPerUnit() * scale * 0.5f;
                const engine::Vector3 at = table->Transform().Position();
                // A table off the origin reaches less far on one side, so its offset is taken off
                // before comparing.
                ASSERT_GE(w - std::abs(at.x), half.x) << c.width << "x" << c.height << " zoom " << zoom;
                ASSERT_GE(h - std::abs(at.y), half.y) << c.width << "x" << c.height << " zoom " << zoom;
            }
        }
    }
}

} // namespace
