/*
 * Checks that the position helpers replace only the coordinates given, in world or local space,
 * using a child under a moved and scaled parent so that the two spaces differ.
 */
#include "game/core/TransformUtils.h"

#include "tests/support/World.h"

#include <gtest/gtest.h>

using engine::Vector3;
using Kestrune::TransformUtils;

TEST(TransformUtilsTest, GivenCoordinatesAreReplacedAndAbsentOnesKept)
{
    test::World world;
    engine::SceneObject& parent = world.CreateObject("Parent");
    parent.Transform().SetLocalPosition({100.0f, 0.0f, 0.0f});
    parent.Transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    engine::SceneObject& child = world.CreateObject("Child", &parent);
    child.Transform().SetLocalPosition({1.0f, 2.0f, 3.0f});

    // World position (102, 4, 3): only y changes.
    TransformUtils::ModifyPosition(child.Transform(), std::nullopt, 10.0f, std::nullopt);
    EXPECT_EQ(child.Transform().Position(), (Vector3{102.0f, 10.0f, 3.0f}));
    // World y 10 under a parent at y 0 with scale 2 is local y 5; local x stays 1, since 100 + 2 *
    // 1 is still 102.
    EXPECT_EQ(child.Transform().LocalPosition(), (Vector3{1.0f, 5.0f, 3.0f}));

    TransformUtils::ModifyLocalPosition(child.Transform(), 7.0f, std::nullopt, -1.0f);
    EXPECT_EQ(child.Transform().LocalPosition(), (Vector3{7.0f, 5.0f, -1.0f}));

    // With no coordinates given, nothing moves.
    TransformUtils::ModifyPosition(child.Transform());
    EXPECT_EQ(child.Transform().LocalPosition(), (Vector3{7.0f, 5.0f, -1.0f}));
}
