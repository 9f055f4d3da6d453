/*
 * Checks the path strings and parent chains of scene objects, and the two kinds of null test for
 * references. The first test builds a three-level tree and asks for paths by object and by
 * component; the second destroys an object while a reference to it is still held.
 */
#include "game/core/SceneObjectUtils.h"

#include "engine/ui/Button.h"
#include "tests/support/World.h"

#include <gtest/gtest.h>

using Kestrune::SceneObjectUtils;

TEST(SceneObjectUtilsTest, HierarchyFromTheRootDown)
{
    test::World world;
    engine::SceneObject& root = world.CreateObject("MainMenu");
    engine::SceneObject& gallery = world.CreateObject("Gallery", &root);
    engine::SceneObject& back = world.CreateObject("BackButton", &gallery);
    engine::Button& button = back.AddComponent<engine::Button>();

    EXPECT_EQ(SceneObjectUtils::GetTransformHierarchyString(root), "MainMenu");
    EXPECT_EQ(SceneObjectUtils::GetTransformHierarchyString(back), "MainMenu/Gallery/BackButton");
    EXPECT_EQ(SceneObjectUtils::GetTransformHierarchyString(button), "MainMenu/Gallery/BackButton");
    const auto chain = SceneObjectUtils::GetTransformHierarchy(button);
    // Stops the test on a wrong length, since front() and back() need a filled chain.
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain.front(), &root.Transform());
    EXPECT_EQ(chain.back(), &back.Transform());

    // Moving the object changes its path; an unnamed object still has its place in the path.
    back.SetParent(&root);
    EXPECT_EQ(SceneObjectUtils::GetTransformHierarchyString(back), "MainMenu/BackButton");
    root.SetName("");
    // The empty root name still adds its separator, hence the leading slash.
    EXPECT_EQ(SceneObjectUtils::GetTransformHierarchyString(back), "/BackButton");
}

TEST(SceneObjectUtilsTest, NullReferenceAgainstDestroyedObject)
{
    test::World world;
    engine::SceneObject& object = world.CreateObject("Doomed");
    const engine::Ref<engine::SceneObject> ref(object);
    const engine::Ref<engine::SceneObject> none;
    EXPECT_TRUE(SceneObjectUtils::IsNullRef(none));
    EXPECT_TRUE(SceneObjectUtils::IsEngineNull(none));
    EXPECT_FALSE(SceneObjectUtils::IsNullRef(ref));
    EXPECT_FALSE(SceneObjectUtils::IsEngineNull(ref));
    EXPECT_TRUE(SceneObjectUtils::IsNullRef(static_cast<const engine::SceneObject*>(nullptr)));

    engine::Destroy(object);
    // The destruction is checked after a step; from here on the object reference must not be used.
    // The Ref can still be asked, and now the two tests differ: it once pointed at something, but
    // that object is gone.
    world.Step();
    EXPECT_FALSE(SceneObjectUtils::IsNullRef(ref)) << "destroyed is not a null reference";
    EXPECT_TRUE(SceneObjectUtils::IsEngineNull(ref));
}
