/*
 * Checks which component a singleton keeps under each scope, and the optional that treats null
 * pointers as no value. The singleton tests create components through scene loads or directly in
 * the world and then compare Instance(). The optional test goes through construction, fallback,
 * reading and casting, for raw pointers, plain values and shared pointers.
 */
#include "core/ComponentSingleton.h"
#include "core/Optional.h"
#include "tests/support/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Passing the type itself to the base template gives each singleton type its own instance, so
// these test types do not disturb each other.
struct AppWide : Kestrune::ComponentSingleton<AppWide> {
    Kestrune::SingletonScope Scope() const override { return Kestrune::SingletonScope::App; }
};

struct PerScene : Kestrune::ComponentSingleton<PerScene> {
    Kestrune::SingletonScope Scope() const override { return Kestrune::SingletonScope::Scene; }
};

// 7 is outside the handled scopes and drives the error path.
struct BadScope : Kestrune::ComponentSingleton<BadScope> {
    Kestrune::SingletonScope Scope() const override { return static_cast<Kestrune::SingletonScope>(7); }
};

TEST(ComponentSingleton, AppScopeKeepsTheFirstAcrossScenesAndDestroysTheSecond)
{
    test::World world;
    AppWide* first = nullptr;
    world.Scenes().RegisterScene("One", [&](engine::Scene& s) { first = &s.CreateObject("a").AddComponent<AppWide>(); });
    world.Scenes().RegisterScene("Two", [&](engine::Scene& s) { s.CreateObject("b").AddComponent<AppWide>(); });
    world.Scenes().LoadScene("One");
    EXPECT_EQ(AppWide::Instance(), first);
    world.Scenes().LoadScene("Two");
    // The second component's destruction is checked after a step. The first one's object is
    // persistent, so the pointer taken in scene One is still valid here.
    world.Step();
    EXPECT_EQ(AppWide::Instance(), first);
    EXPECT_TRUE(first->Owner().IsPersistent());
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Info,
                                  "Destroying instance of (anonymous namespace)::AppWide in the scene 'Two', because "
                                  "there already was one. Make sure that this is intended."));
    engine::SceneObject* b = world.Scene().Find("b");
    ASSERT_NE(b, nullptr) << "only the component goes, not its object";
    EXPECT_EQ(b->GetComponent<AppWide>(), nullptr);

    // Once the first is destroyed it counts as none, and the next one takes over.
    engine::Destroy(first->Owner());
    // After this step first points to a destroyed component and must not be used again.
    world.Step();
    EXPECT_EQ(AppWide::Instance(), nullptr);
    AppWide& next = world.CreateObject("c").AddComponent<AppWide>();
    EXPECT_EQ(AppWide::Instance(), &next);
}

TEST(ComponentSingleton, SceneScopeTakesTheLastCreatedAndAnUnknownScopeFails)
{
    test::World world;
    world.CreateObject("a").AddComponent<PerScene>();
    PerScene& second = world.CreateObject("b").AddComponent<PerScene>();
    EXPECT_EQ(PerScene::Instance(), &second);
    // A catch block is used so that the message, with the numeric scope in it, can be compared as
    // well as the type.
    try {
        world.CreateObject("c").AddComponent<BadScope>();
        FAIL() << "expected an argument error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unhandled SingletonScope value: 7.");
    }
}

// The virtual destructor makes the type polymorphic, which a checked downcast needs. Derived and
// Other are siblings, so a held Derived must not come out as an Other.
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};
struct Other : Base {};

TEST(Optional, HoldsValuesButNotNullsAndCastsSafely)
{
    const Kestrune::Optional<Base*> none(static_cast<Base*>(nullptr));
    EXPECT_FALSE(none.HasValue);
    Base fallback;
    EXPECT_EQ(none.ValueOr(&fallback), &fallback);
    // Starts non-null so that the failed TryGet is seen to overwrite it with null.
    Base* out = &fallback;
    EXPECT_FALSE(none.TryGet(out));
    EXPECT_EQ(out, nullptr);

    EXPECT_FALSE(Kestrune::Optional<int>().HasValue);
    const auto five = Kestrune::Optional<>::From(5);
    EXPECT_TRUE(five.HasValue);
    EXPECT_EQ(five.ValueOr(1), 5);
    EXPECT_TRUE(Kestrune::Optional<>::From(0).HasValue) << "a plain value is always held";

    Derived d;
    const Kestrune::Optional<Base*> held(&d);
    Derived* asDerived = nullptr;
    EXPECT_TRUE(held.TryGetCast(asDerived));
    EXPECT_EQ(asDerived, &d);
    // The cast only supplies a non-null start value; the pointer is never dereferenced, and the
    // failed cast must set it to null.
    Other* asOther = reinterpret_cast<Other*>(&fallback);
    EXPECT_FALSE(held.TryGetCast(asOther));
    EXPECT_EQ(asOther, nullptr);
    std::string text = "x";
    EXPECT_FALSE(five.TryGetCast(text));
    EXPECT_EQ(text, "");

    // The cast also works through shared pointers: a shared_ptr to Base holding a Derived yields a
    // shared_ptr to Derived.
    const auto shared = Kestrune::Optional<>::From(std::shared_ptr<Base>(std::make_shared<Derived>()));
    std::shared_ptr<Derived> sd;
    EXPECT_TRUE(shared.TryGetCast(sd));
    EXPECT_FALSE(Kestrune::Optional<std::shared_ptr<Base>>(nullptr).HasValue);
}

} // namespace
