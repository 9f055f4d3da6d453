/*
 * Checks that the component changes the mip map bias of the textures behind the sprites it is
 * given, at the moment it is added. The change is made on the texture itself, so it outlasts the
 * component.
 */
#include "game/menus/MipMapBiasAdjuster.h"

#include "tests/support/World.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Empty image data is enough, since the test reads only the bias and draws nothing from the
// texture.
std::shared_ptr<engine::Texture> MakeTexture(const char* name)
{
    return std::make_shared<engine::Texture>(name, engine::ImageData());
}

TEST(MipMapBiasAdjuster, SharpensEveryListedTextureWhenCreatedAndSkipsASpriteWithoutOne)
{
    test::World world;
    const auto atlas = MakeTexture("atlas");
    const auto single = MakeTexture("single");
    const auto untouched = MakeTexture("untouched");
    const engine::SpriteRect rect{0.0f, 0.0f, 4.0f, 4.0f};
    std::vector<engine::Sprite> sprites = {
        engine::Sprite("a", atlas, rect),
        engine::Sprite("b", atlas, rect), // the same texture twice, set to the same value
        engine::Sprite("c", single, rect),
        engine::Sprite(), // no texture
    };
    engine::Sprite other("d", untouched, rect);
    engine::SceneObject& panel = world.CreateObject("Panel");
    panel.AddComponent<MipMapBiasAdjuster>(sprites);

    // Set on creation, before any frame.
    EXPECT_EQ(atlas->MipMapBias(), -0.5f);
    EXPECT_EQ(single->MipMapBias(), -0.5f);
    // The sprite using this texture was never handed to the component, so its bias keeps the
    // default of 0. A negative bias selects a more detailed mip level.
    EXPECT_EQ(untouched->MipMapBias(), 0.0f);
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, "MipMapBiasAdjuster: the sprite \"\" has no texture"));
    // It stays after the component is gone.
    engine::Destroy(panel);
    world.Step();
    EXPECT_EQ(atlas->MipMapBias(), MipMapBiasAdjuster::MIP_MAP_BIAS);
}

} // namespace
