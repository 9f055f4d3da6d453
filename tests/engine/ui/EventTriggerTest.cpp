#include "UiTestWorld.h"

#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

using engine::PointerEventData;
using engine::PointerEventType;
using engine::Vector2;

namespace {

const char* NameOf(PointerEventType t)
{
    switch (t) {
    case PointerEventType::PointerEnter: return "enter";
    case PointerEventType::PointerExit: return "exit";
    case PointerEventType::PointerDown: return "down";
    case PointerEventType::PointerUp: return "up";
    case PointerEventType::PointerClick: return "click";
    case PointerEventType::InitializePotentialDrag: return "init";
    case PointerEventType::BeginDrag: return "begin";
    case PointerEventType::Drag: return "drag";
    case PointerEventType::EndDrag: return "end";
    case PointerEventType::Drop: return "drop";
    }
    return "?";
}

// A trigger that logs every event type it has entries for, with the pointer data it saw.
struct Recorder {
    Recorder(engine::SceneObject& object, std::vector<PointerEventType> types, std::vector<std::string>& log)
    {
        auto& trigger = object.AddComponent<engine::EventTrigger>();
        for (PointerEventType t : types) {
            trigger.Add(t, [&log, t, &object, this](engine::BaseEventData& data) {
                log.push_back(object.Name() + ":" + NameOf(t));
                if (auto* p = dynamic_cast<PointerEventData*>(&data)) last = *p;
            });
        }
    }
    PointerEventData last;
};

const std::vector<PointerEventType> ALL = {
    PointerEventType::PointerEnter, PointerEventType::PointerExit, PointerEventType::PointerDown,
    PointerEventType::PointerUp,    PointerEventType::PointerClick, PointerEventType::BeginDrag,
    PointerEventType::Drag,         PointerEventType::EndDrag,      PointerEventType::Drop};

} // namespace

TEST(EventTriggerTest, TapOrder)
{
    uitest::UiWorld world;
    std::vector<std::string> log;
    engine::SceneObject& gate = world.Box("Gate", {1024.0f, 768.0f}, {600.0f, 400.0f});
    gate.AddComponent<engine::Image>();
    Recorder rec(gate, ALL, log);
    world.Step();
    world.Tap({1030.0f, 770.0f});
    EXPECT_EQ(log, (std::vector<std::string>{"Gate:enter", "Gate:down", "Gate:up", "Gate:click", "Gate:exit"}));
    EXPECT_EQ(rec.last.PressPosition, (Vector2{1030.0f, 770.0f}));
    EXPECT_FALSE(rec.last.Pressed);
}

// The punch selector's slide: begin drag and drag follow the finger, the release over the same
// object clicks it too (the drag handler is the pressed object) and drops; the
// pointer data carries ids, positions and deltas in screen pixels.
TEST(EventTriggerTest, SlideOrderAndData)
{
    uitest::UiWorld world;
    std::vector<std::string> log;
    engine::SceneObject& selector = world.Box("Selector", {1024.0f, 768.0f}, {1600.0f, 300.0f});
    selector.AddComponent<engine::Image>();
    Recorder rec(selector,
                 {PointerEventType::PointerClick, PointerEventType::BeginDrag, PointerEventType::Drag,
                  PointerEventType::Drop},
                 log);
    world.Step();
    world.TouchDown(7, {400.0f, 768.0f});
    world.Step();
    world.TouchMove(7, {420.0f, 768.0f}); // within the drag threshold: nothing yet
    world.Step();
    EXPECT_TRUE(log.empty());
    world.TouchMove(7, {600.0f, 768.0f});
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Selector:begin", "Selector:drag"}));
    EXPECT_EQ(rec.last.PointerId, 7);
    EXPECT_EQ(rec.last.Delta, (Vector2{180.0f, 0.0f}));
    EXPECT_TRUE(rec.last.Dragging);
    world.TouchMove(7, {900.0f, 768.0f});
    world.Step();
    world.TouchUp(7, {900.0f, 768.0f});
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Selector:begin", "Selector:drag", "Selector:drag", "Selector:click", "Selector:drop"}));
    EXPECT_EQ(rec.last.Position, (Vector2{900.0f, 768.0f}));
}

// Events go to the first object upwards that handles them: a child image without a trigger
// passes them to its parent's trigger; a child trigger for clicks only keeps clicks and lets
// drags go to the scroll view above.
TEST(EventTriggerTest, BubblingUpToTheFirstHandler)
{
    uitest::UiWorld world;
    std::vector<std::string> log;
    engine::SceneObject& parent = world.Box("Parent", {1024.0f, 768.0f}, {1200.0f, 600.0f});
    parent.AddComponent<engine::Image>();
    auto& scroll = parent.AddComponent<engine::ScrollView>();
    engine::SceneObject& content = engine::CreateUiObject(world.Scene(), "Content", &parent);
    engine::RectTransform::On(content).Place({0.0f, 0.5f}, {0.0f, 0.0f}, {3000.0f, 600.0f}, {0.0f, 0.5f});
    scroll.SetContent(&engine::RectTransform::On(content));
    engine::SceneObject& item = world.Box("Item", {-1200.0f, 0.0f}, {300.0f, 300.0f}, &content);
    item.AddComponent<engine::Image>();
    Recorder rec(item, {PointerEventType::PointerClick}, log);
    world.Step();
    // Item at 424 + 300 = 724 on screen.
    world.Tap({724.0f, 768.0f});
    EXPECT_EQ(log, (std::vector<std::string>{"Item:click"}));
    world.Slide({724.0f, 768.0f}, {424.0f, 768.0f}, 5);
    EXPECT_EQ(log.size(), 1u) << "the drag scrolled instead of clicking";
    EXPECT_LT(engine::RectTransform::On(content).AnchoredPosition().x, -100.0f);
}

// Entries run in the order added, several per type; hovering and leaving with a held finger
// sends enter and exit on the way; a mouse hovers without a press.
TEST(EventTriggerTest, EntryOrderEnterExitAndHover)
{
    uitest::UiWorld world;
    std::vector<std::string> log;
    engine::SceneObject& a = world.Box("A", {600.0f, 768.0f}, {400.0f, 400.0f});
    a.AddComponent<engine::Image>();
    auto& trigger = a.AddComponent<engine::EventTrigger>();
    trigger.Add(PointerEventType::PointerDown, [&](engine::BaseEventData&) { log.push_back("down 1"); });
    trigger.Add(PointerEventType::PointerEnter, [&](engine::BaseEventData&) { log.push_back("enter"); });
    trigger.Add(PointerEventType::PointerDown, [&](engine::BaseEventData&) { log.push_back("down 2"); });
    trigger.Add(PointerEventType::PointerExit, [&](engine::BaseEventData& d) {
        log.push_back(std::string("exit eligible=") +
                      (static_cast<PointerEventData&>(d).EligibleForClick ? "yes" : "no"));
    });
    world.Step();
    world.TouchDown(0, {600.0f, 768.0f});
    world.Step();
    world.TouchMove(0, {1500.0f, 768.0f});
    world.Step();
    world.TouchMove(0, {600.0f, 700.0f});
    world.Step();
    world.TouchUp(0, {600.0f, 700.0f});
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down 1", "down 2", "exit eligible=yes", "enter",
                                             "exit eligible=no"}));

    log.clear();
    world.MouseMove({600.0f, 768.0f});
    world.Step();
    world.MouseMove({1600.0f, 768.0f});
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit eligible=no"}));
}
