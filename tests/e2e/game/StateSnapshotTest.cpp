#include "tests/e2e/game/AppWorld.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Json = StateSnapshot::Json;

std::vector<std::string> Keys(const Json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// During the splash: every section in its order, nothing of the main scene yet, and reading the
// snapshot made nothing (the language manager is left to the main scene).
TEST(StateSnapshot, TheSplashHasEverySectionAndNoGameYet)
{
    e2e::AppWorld app(1280, 800, 160.0f);
    app.world.Step();
    const Json s = app.Snapshot();
    EXPECT_EQ(Keys(s), StateSnapshot::Sections());
    EXPECT_EQ(s["scene"], "Splash");
    EXPECT_EQ(s["frame"], 1);
    EXPECT_EQ(s["language"], nullptr);
    EXPECT_EQ(s["game"]["present"], false);
    EXPECT_FALSE(s["game"].contains("pieces"));
    EXPECT_EQ(s["screen"]["safeArea"], Json::parse("[0, 0, 1280, 800]"));
    EXPECT_EQ(s["quitRequested"], false);
    EXPECT_EQ(app.Snapshot(), s) << "a second read sees the same state";
    // One section alone is the same as its part of the whole.
    const Json objects = StateSnapshot::Build(app.Engine(), app.SnapshotSources(), "objects");
    EXPECT_EQ(Keys(objects), std::vector<std::string>{"objects"});
    EXPECT_EQ(objects["objects"], s["objects"]);
}

// Objects are keyed by path; a path met again is numbered, and interface objects carry their
// drawn rectangle in screen pixels.
TEST(StateSnapshot, RepeatedPathsAreNumberedAndInterfaceRectanglesAreInPixels)
{
    e2e::AppWorld app(1280, 800, 160.0f);
    app.world.Step();
    engine::SceneObject& a = app.world.CreateObject("Twin");
    app.world.CreateObject("Leaf", &a);
    engine::SceneObject& b = app.world.CreateObject("Twin");
    b.Transform().SetPosition({1.23456f, -0.00001f, 0.0f});
    const Json objects = app.Snapshot()["objects"];
    ASSERT_TRUE(objects.contains("Twin"));
    ASSERT_TRUE(objects.contains("Twin/Leaf"));
    ASSERT_TRUE(objects.contains("Twin #2"));
    // Rounded to four decimals, and no "-0".
    EXPECT_EQ(objects["Twin #2"]["position"].dump(), "[1.2346,0.0,0.0]");

    ASSERT_EQ(app.Run("until 15 /objects/MainMenuCanvas~1TitleScreen/activeInHierarchy true\nwait 1\n"),
        ScriptRunner::SUCCESS) << app.Messages;
    const Json title = app.Snapshot();
    const Json& button = title["objects"]["MainMenuCanvas/TitleScreen/SafeArea/PlayButtonAnimals"];
    EXPECT_EQ(button["ui"]["sprite"], "edition_animals");
    EXPECT_EQ(button["ui"]["interactable"], true);
    EXPECT_DOUBLE_EQ(button["ui"]["alpha"].get<double>(), 1.0);
    const Json& rect = button["ui"]["screenRect"];
    EXPECT_GT(rect[2].get<double>(), 100.0);
    EXPECT_GE(rect[0].get<double>(), 0.0);
    EXPECT_LE(rect[0].get<double>() + rect[2].get<double>(), 1280.0);
    EXPECT_EQ(title["language"], "en");
    EXPECT_EQ(title["music"]["clip"], "kids_music_title");
}

// In a game: the play state and every piece in grid order, with its target and screen place.
TEST(StateSnapshot, AGameListsItsPiecesInGridOrder)
{
    e2e::AppWorld app(1920, 1080, 160.0f);
    ASSERT_EQ(app.Run(e2e::ToDetailView("Animals", 0, "3x2")
                      + "click DetailView/Content/PlayButton\nuntil 20 /game/state Running\nplace 1x1 0.3\nwait 0.3\n"),
        ScriptRunner::SUCCESS) << app.Messages;
    const Json game = app.Snapshot()["game"];
    EXPECT_EQ(game["playing"], true);
    EXPECT_EQ(game["setup"], Json::parse(R"({"punch": "3x2", "edition": "Animals", "motif": "00000_Mices"})"));
    EXPECT_EQ(Keys(game["pieces"]), (std::vector<std::string>{"punch_3x2_0x0", "punch_3x2_1x0", "punch_3x2_2x0",
                                        "punch_3x2_0x1", "punch_3x2_1x1", "punch_3x2_2x1"}));
    EXPECT_EQ(game["lockedCount"], 1);
    const Json& placed = game["pieces"]["punch_3x2_1x1"];
    EXPECT_EQ(placed["x"], 1);
    EXPECT_EQ(placed["y"], 1);
    EXPECT_EQ(placed["pickup"], false);
    EXPECT_EQ(placed["held"], false);
    EXPECT_EQ(placed["position"], placed["target"]);
    for (const auto& [name, piece] : game["pieces"].items()) {
        if (name == "punch_3x2_1x1") continue;
        EXPECT_EQ(piece["pickup"], true) << name;
        EXPECT_NE(piece["position"], piece["target"]) << name;
    }
}

// A script reads one value at a time, and the snapshot built for its pointer alone must give the
// same value as the whole one, or miss it where the whole one does: objects by plain, numbered and
// nested paths (a repeated path and an object really named like a numbered one; a name holding a
// "/"), piece values and counts, other sections, pointers that name nothing.
TEST(StateSnapshot, ThePartBuiltForAPointerHoldsTheSameValueAsTheWhole)
{
    e2e::AppWorld app(1920, 1080, 160.0f);
    ASSERT_EQ(app.Run(e2e::ToDetailView("Animals", 0, "3x2")
                      + "click DetailView/Content/PlayButton\nuntil 20 /game/state Running\nplace 1x1 0.3\nwait 0.3\n"),
        ScriptRunner::SUCCESS) << app.Messages;
    engine::SceneObject& first = app.world.CreateObject("Twin");
    app.world.CreateObject("Leaf", &first);
    app.world.CreateObject("Twin").Transform().SetPosition({2.0f, 0.0f, 0.0f});
    app.world.CreateObject("Twin #2").Transform().SetPosition({3.0f, 0.0f, 0.0f});
    app.world.CreateObject("B", &app.world.CreateObject("A")).Transform().SetPosition({4.0f, 0.0f, 0.0f});
    app.world.CreateObject("A/B").Transform().SetPosition({5.0f, 0.0f, 0.0f});
    const Json whole = app.Snapshot();
    ASSERT_EQ(whole["objects"]["Twin #2"]["position"][0], 3.0) << "the object named so is written last";

    const std::vector<std::pair<std::string, bool>> pointers{
        {"/objects/Game~1GameMenu~1SafeArea~1RestartButton/activeInHierarchy", true},
        {"/objects/MainMenuCanvas~1TitleScreen~1SafeArea~1PlayButtonAnimals/ui/screenRect/2", true},
        {"/objects/Game~1GameMenu", true},
        {"/objects/Twin~1Leaf/activeSelf", true},
        {"/objects/Twin #2/position", true},
        {"/objects/A~1B/position", true},
        {"/objects/A~1B #2/position", true},
        {"/objects/Twin #02", false},
        {"/objects/Twin #3", false},
        {"/objects/Twin~1Leaf #2", false},
        {"/objects/MainMenuCanvas~1Nowhere/activeSelf", false},
        {"/objects/Twin/nothing", false},
        {"/objects", true},
        {"/game/state", true},
        {"/game/lockedCount", true},
        {"/game/pieces/punch_3x2_1x1/position", true},
        {"/game/pieces/punch_3x2_9x9", false},
        {"/effects/-1/clip", true},
        {"/scene", true},
        {"/nothing", false},
        {"/", false},
        {"scene", false},
    };
    for (const auto& [pointer, exists] : pointers) {
        const Json part = StateSnapshot::BuildFor(app.Engine(), app.SnapshotSources(), pointer);
        const Json* fromPart = Script::Resolve(part, pointer);
        const Json* fromWhole = Script::Resolve(whole, pointer);
        ASSERT_EQ(fromWhole != nullptr, exists) << pointer;
        ASSERT_EQ(fromPart != nullptr, exists) << pointer;
        if (exists) {
            EXPECT_EQ(*fromPart, *fromWhole) << pointer;
        }
    }
}

// Text from outside files may hold bytes that are not UTF-8 (a damaged localisation table, a
// file name in a warning): dump and the messages of a failed expect show them as U+FFFD and the
// run goes on.
TEST(StateSnapshot, DumpAndExpectMessagesReplaceBytesThatAreNotUtf8)
{
    e2e::AppWorld app(1280, 800, 160.0f);
    app.world.Step();
    engine::Log::Warning("bad \xff\xfe bytes \xc3");
    ASSERT_EQ(app.Run("dump\n"), ScriptRunner::SUCCESS) << app.Messages;
    const Json dumped = Json::parse(app.Output);
    EXPECT_EQ(dumped["log"].back()["text"], "bad \xef\xbf\xbd\xef\xbf\xbd bytes \xef\xbf\xbd");

    EXPECT_EQ(app.Run("expect /log/-1/text other\n"), ScriptRunner::FAILED);
    EXPECT_NE(app.Messages.find("found \"bad \xef\xbf\xbd"), std::string::npos) << app.Messages;
}

} // namespace
