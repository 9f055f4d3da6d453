/*
 * Checks the life of scene objects and their components: callback order, deferred destruction,
 * lookups, transforms and scene loading. Recorder components write their callbacks into the
 * fixture's trace, and world.Step() runs the frames that produce Start, Update and the flush of
 * destroyed objects. Awake and OnEnable come earlier, as soon as a component is added to a visible
 * object. Destroy and a load requested during a frame take effect at the frame's end, so the tests
 * look at the state both before and after a step.
 */
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vector3;

namespace {

using Trace = std::vector<std::string>;

// Writes every lifecycle call into a shared trace, tagged with its name.
struct Recorder : engine::Component {
    // The trace is borrowed and must outlive the component, since OnDestroy still writes to it.
    Recorder(Trace* trace, std::string tag) : _trace(trace), _tag(std::move(tag)) {}
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void OnDisable() override { Log("OnDisable"); }
    void Start() override { Log("Start"); }
    void Update() override
    {
        Log("Update");
        // The hook runs after the entry is logged, so whatever it triggers appears behind "Update"
        // in the trace.
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override
    {
        Log("OnDestroy");
        if (onDestroy) onDestroy();
    }
    void Log(const char* what) { _trace->push_back(_tag + "." + what); }
    std::function<void()> onUpdate;
    std::function<void()> onDestroy;
    Trace* _trace;
    std::string _tag;
};

// GoogleTest builds a new fixture for every test, so no objects or trace entries carry over.
struct SceneFixture : ::testing::Test {
    Trace trace; // outlives the world, whose teardown still records OnDestroy
    test::World world;
};

TEST_F(SceneFixture, LifecycleRunsAwakeEnableStartUpdateDisableDestroyInOrder)
{
    engine::SceneObject& obj = world.CreateObject("a");
    obj.AddComponent<Recorder>(&trace, "a");
    // Both calls happen inside AddComponent; Start waits for the first frame.
    EXPECT_EQ(trace, (Trace{"a.Awake", "a.OnEnable"}));
    world.Step(2);
    obj.SetActive(false);
    // A frame while hidden adds no Update. Showing the object again repeats OnEnable but neither
    // Awake nor Start.
    world.Step();
    obj.SetActive(true);
    engine::Destroy(obj);
    EXPECT_EQ(trace.back(), "a.OnEnable") << "destroy waits for the end of the frame";
    world.Step();
    EXPECT_EQ(trace, (Trace{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update", "a.OnDisable",
                            "a.OnEnable", "a.Update", "a.OnDisable", "a.OnDestroy"}))
        << "an object marked for destruction still updates until the flush";
}

TEST_F(SceneFixture, ComponentOnAHiddenObjectWakesWhenFirstShown)
{
    engine::SceneObject& parent = world.CreateObject("parent");
    parent.SetActive(false);
    engine::SceneObject& child = world.CreateObject("child", &parent);
    child.AddComponent<Recorder>(&trace, "c");
    world.Step();
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The child's own flag stays on; only the parent hides it. Showing the parent is therefore
    // enough to wake the component.
    EXPECT_TRUE(child.ActiveSelf());
    parent.SetActive(true);
    world.Step();
    EXPECT_EQ(trace, (Trace{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));
}

TEST_F(SceneFixture, UpdateRunsInCreationOrderAndNewcomersWaitForTheNextFrame)
{
    // The variable names run against the creation order: this object is made first, so its
    // recorder "a" updates before "b".
    engine::SceneObject& second = world.CreateObject("second");
    engine::SceneObject& first = world.CreateObject("first");
    auto& a = second.AddComponent<Recorder>(&trace, "a");
    first.AddComponent<Recorder>(&trace, "b");
    a.onUpdate = [&] {
        // At a's first update the trace holds 7 entries (two Awake, two OnEnable, two Start,
        // a.Update), so "n" is added. It wakes at once, in the middle of the frame, but gets
        // neither Start nor Update until the next one.
        if (trace.size() < 8) first.AddComponent<Recorder>(&trace, "n");
    };
    world.Step();
    EXPECT_EQ(trace, (Trace{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update",
                            "n.Awake", "n.OnEnable", "b.Update"}));
    trace.clear();
    // Clearing the trace makes its size small again, so the hook would add another component in
    // the next frame if it stayed set.
    a.onUpdate = nullptr;
    world.Step();
    // Start runs for newcomers before the frame's first Update, while n.Update takes its place
    // after b.
    EXPECT_EQ(trace, (Trace{"n.Start", "a.Update", "b.Update", "n.Update"}));
}

TEST_F(SceneFixture, RefsReadNullOnlyAfterTheFlushAndTheSubtreeGoesToo)
{
    engine::SceneObject& root = world.CreateObject("root");
    engine::SceneObject& child = world.CreateObject("child", &root);
    auto& rec = child.AddComponent<Recorder>(&trace, "c");
    engine::Ref<engine::SceneObject> rootRef(root);
    engine::Ref<engine::SceneObject> childRef(child);
    engine::Ref<Recorder> recRef(rec);
    bool aliveInOnDestroy = false;
    // The child destroys its own ancestor from within Update. Its callback can still finish
    // because the removal waits for the flush.
    rec.onUpdate = [&] { engine::Destroy(root); };
    // Refs still resolve during OnDestroy, so a component can reach its object and the root while
    // the subtree is coming down.
    rec.onDestroy = [&] { aliveInOnDestroy = rootRef && childRef && recRef; };
    // After this step root, child and rec no longer name live objects; only the Refs may be asked
    // about them.
    world.Step();
    EXPECT_TRUE(aliveInOnDestroy);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(recRef.Get(), nullptr);
    EXPECT_EQ(trace.back(), "c.OnDestroy");
    EXPECT_EQ(world.Scene().ObjectCount(), 0u);
    // A new object may take the freed slot; the old ref still reads null.
    engine::SceneObject& fresh = world.CreateObject("fresh");
    EXPECT_FALSE(rootRef);
    EXPECT_TRUE(engine::Ref<engine::SceneObject>(fresh));
}

TEST_F(SceneFixture, DestroyingOneComponentKeepsTheObject)
{
    engine::SceneObject& obj = world.CreateObject("obj");
    auto& rec = obj.AddComponent<Recorder>(&trace, "r");
    engine::Destroy(rec);
    // Marking it twice has no further effect: the trace below holds a single OnDisable and
    // OnDestroy.
    engine::Destroy(rec);
    EXPECT_EQ(obj.GetComponent<Recorder>(), &rec) << "it stays until the end of the frame";
    world.Step();
    EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr);
    // Marked before its first frame, the component still gets Start and Update in that frame, then
    // goes in the flush.
    EXPECT_EQ(trace, (Trace{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_TRUE(obj.Components().empty());
}

TEST_F(SceneFixture, FindsComponentsInChildrenHiddenOnesOnRequest)
{
    engine::SceneObject& root = world.CreateObject("root");
    engine::SceneObject& hidden = world.CreateObject("hidden", &root);
    engine::SceneObject& deep = world.CreateObject("deep", &hidden);
    auto& rec = deep.AddComponent<Recorder>(&trace, "d");
    hidden.SetActive(false);
    // The object "deep" is active itself but sits under a hidden parent, and the default search
    // leaves such objects out.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &rec);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 1u);
    EXPECT_EQ(rec.GetComponent<Recorder>(), &rec);
    // The search upwards begins at the object itself, not at its parent.
    EXPECT_EQ(deep.GetComponentInParent<Recorder>(), &rec);
    EXPECT_EQ(root.FindChild("hidden"), &hidden);
    // Finding by name needs no flag for hidden objects.
    EXPECT_EQ(world.Scene().Find("deep"), &deep);
}

TEST_F(SceneFixture, WorldTransformComposesTheParentChainAndSettersRoundTrip)
{
    engine::SceneObject& parent = world.CreateObject("parent");
    parent.Transform().SetLocalPosition({10, 0, 1});
    parent.Transform().SetLocalRotation(90.0f);
    parent.Transform().SetLocalScale({2, 3, 1});
    engine::SceneObject& child = world.CreateObject("child", &parent);
    child.Transform().SetLocalPosition({1, 1, 1});
    child.Transform().SetLocalRotation(30.0f);
    const Vector3 p = child.Transform().Position();
    // Scaled (2, 3), turned a quarter to (-3, 2), moved by (10, 0).
    EXPECT_NEAR(p.x, 7.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    // Depth follows the same chain: 1 x scale 1 + the parent's 1 = 2.
    EXPECT_NEAR(p.z, 2.0f, 1e-5f);
    // Rotations add up along the chain: 90 + 30 = 120.
    EXPECT_FLOAT_EQ(child.Transform().Rotation(), 120.0f);
    // The product of the scales along the chain, here (2, 3, 1) x (1, 1, 1); the child's turn of
    // 30 degrees does not change it.
    EXPECT_EQ(child.Transform().LossyScale(), Vector3(2, 3, 1));
    child.Transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(child.Transform().Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(child.Transform().Position().y, 0.0f, 1e-5f);
    // Sets the world rotation, so the local one must cancel the parent's 90 degrees and reads -90,
    // not 270.
    child.Transform().SetRotation(0.0f);
    EXPECT_FLOAT_EQ(child.Transform().LocalRotation(), -90.0f);
}

TEST_F(SceneFixture, ReparentingKeepsTheWorldPlaceOrTheLocalOneAndRefusesCycles)
{
    engine::SceneObject& a = world.CreateObject("a");
    a.Transform().SetLocalPosition({5, 5, 0});
    a.Transform().SetLocalScale({2, 2, 1});
    engine::SceneObject& b = world.CreateObject("b");
    b.Transform().SetLocalPosition({7, 5, 0});
    // By default the world place is kept and the local values are worked out anew: x becomes (7 -
    // 5) / 2 = 1, and the scale 1 / 2 = 0.5.
    b.SetParent(&a);
    EXPECT_NEAR(b.Transform().Position().x, 7.0f, 1e-5f);
    EXPECT_NEAR(b.Transform().LocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.Transform().LocalScale().x, 0.5f, 1e-5f);
    engine::SceneObject& c = world.CreateObject("c");
    c.Transform().SetLocalPosition({1, 0, 0});
    // With false the local values stay as they are and the object moves in the world instead.
    c.SetParent(&b, false);
    EXPECT_EQ(c.Transform().LocalPosition(), Vector3(1, 0, 0));
    // The chain is already a, b, c from the top, so this would close a loop. The call leaves the
    // parent unchanged and logs a warning.
    a.SetParent(&c);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, "SceneObject: cannot put 'a' under 'c'"));
}

TEST_F(SceneFixture, LoadingASceneReplacesObjectsKeepsPersistentOnesAndAwakensAfterTheBuilder)
{
    Recorder* built = nullptr;
    // The builder runs again on every load of "Menu", so built is reassigned and points at the
    // newest recorder.
    world.Scenes().RegisterScene("Menu", [&](engine::Scene& scene) {
        engine::SceneObject& o = scene.CreateObject("menu");
        built = &o.AddComponent<Recorder>(&trace, "m");
        // Written before m.Awake, which shows that components added in a builder wake only after
        // it returns.
        trace.push_back("builder done");
    });
    engine::SceneObject& keeper = world.CreateObject("keeper");
    engine::SceneObject& keptChild = world.CreateObject("keptChild", &keeper);
    // Marking a child reaches up to its root: keeper becomes persistent too, so both survive the
    // load.
    keptChild.MarkPersistent();
    world.CreateObject("old").AddComponent<Recorder>(&trace, "o");
    engine::Ref<engine::SceneObject> keeperRef(keeper);
    trace.clear();

    world.Scenes().LoadScene("Menu"); // between frames: at once
    EXPECT_EQ(trace, (Trace{"o.OnDisable", "o.OnDestroy", "builder done", "m.Awake", "m.OnEnable"}));
    EXPECT_EQ(world.Scenes().ActiveScene().Name(), "Menu");
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(keeper.IsPersistent());
    EXPECT_TRUE(keptChild.IsPersistent());
    EXPECT_EQ(world.Scenes().Find("keptChild"), &keptChild);
    // The manager's search covers persistent objects as well as those of the active scene.
    EXPECT_EQ(world.Scenes().Find("menu"), world.Scene().Find("menu"));
    EXPECT_EQ(world.Scenes().Find("old"), nullptr);
    ASSERT_NE(built, nullptr);

    // During a frame the load waits for the frame's end.
    trace.clear();
    // The component asks for its own scene to be replaced while it is updating, which is why the
    // load has to wait. The rebuilt recorder has no onUpdate, so the loading does not repeat.
    built->onUpdate = [&] { world.Scenes().LoadScene("Menu"); };
    world.Step();
    EXPECT_EQ(trace, (Trace{"m.Start", "m.Update", "m.OnDisable", "m.OnDestroy", "builder done", "m.Awake",
                            "m.OnEnable"}));

    // A routine that loads between frames keeps running until it suspends; the load waits.
    struct Loader : engine::Component {
        // Takes pointers as parameters because a coroutine copies its parameters into its own
        // frame, where they last across the suspension.
        static engine::Routine Load(engine::SceneManager* scenes, Trace* t)
        {
            scenes->LoadScene("Menu");
            t->push_back("routine still here");
            co_await engine::NextFrame{};
        }
    };
    trace.clear();
    // StartRoutine runs the body up to its first co_await straight away, so the trace has its
    // entry before any step. Loading at once would destroy the object whose routine is still
    // running.
    world.Scene().Find("menu")->AddComponent<Loader>().StartRoutine(Loader::Load(&world.Scenes(), &trace));
    EXPECT_EQ(trace, Trace{"routine still here"});
    EXPECT_TRUE(world.Scenes().IsLoadPending());
    // The pending load is carried out during this step, which ends with the new recorder being
    // enabled.
    world.Step();
    EXPECT_EQ(trace.back(), "m.OnEnable");
    EXPECT_FALSE(world.Scenes().IsLoadPending());

    // An unknown name only logs a warning; the active scene stays in place.
    world.Scenes().LoadScene("Nowhere");
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, "SceneManager: no scene named 'Nowhere'"));
    EXPECT_EQ(world.Scenes().ActiveScene().Name(), "Menu");
}

} // namespace
