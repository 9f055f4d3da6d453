/*
 * Checks play scripts in two layers. The first tests use the reader alone: text goes through
 * Script::Parse into a command list, ScriptCursor walks that list in run order, and ValuesMatch
 * and Resolve are called directly on small JSON documents. The later tests start the whole
 * application on the headless world and run short scripts against it, reading the status and the
 * message text. Within such a test the application lives on from one Run to the next, so frames
 * and scene state carry over, while Messages is replaced by each Run.
 */
#include "tests/e2e/game/AppWorld.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

struct Malformed {
    const char* text;
    int line;
    const char* message; // a part of the message
};

// Every mistake stops the reading at its own line, before anything runs.
TEST(ScriptParse, MalformedLinesNameTheirLine)
{
    const Malformed cases[] = {
        {"wait 1\nfly 2 3", 2, "unknown command \"fly\""},
        {"# note\n\ntouch down 0 100", 3, "touch down|move FINGER X Y"},
        {"touch down 100 1 1", 1, "finger is a number from 0 to 99"},
        {"touch down -1 1 1", 1, "finger is a number"},
        {"tap 10 nan", 1, "coordinate"},
        {"wait -1", 1, "seconds are a number"},
        {"wait 1e9", 1, "seconds are a number"},
        {"frames 1.5", 1, "whole number"},
        {"mouse down middle", 1, "left or right"},
        {"key forward", 1, "key back"},
        {"click \"Main Camera", 1, "quote is not closed"},
        {"expect scene MainMenu", 1, "no JSON pointer"},
        {"expect /scene", 1, "wants a value after the JSON pointer"},
        {"expect", 1, "wants expect JSON-POINTER VALUE"},
        {"until soon /scene MainMenu", 1, "seconds"},
        {"dump a b", 1, "dump FILE"},
        {"place 0x0", 1, "place PIECE SECONDS"},
        {"grab 1", 1, "grab FINGER PIECE"},
        {"grab one 0x0", 1, "finger is a number"},
        {"repeat 2\nwait 1", 1, "repeat without end"},
        {"wait 1\nend", 2, "end without repeat"},
        {"repeat 1000001\nend", 1, "repeat N"},
        // The run-length limit counts what the repeats run, nested ones multiplied.
        {"repeat 1000000\n repeat 10\n  frames 1\n  tap 1 1\n end\nend", 6, "runs more than 10000000 commands"},
        {"repeat 10000\n repeat 1000\n  frames 1\n end\nend\nframes 1", 6, "runs more than 10000000 commands"},
    };
    for (const Malformed& c : cases) {
        ParsedScript script;
        ScriptError error;
        EXPECT_FALSE(Script::Parse(c.text, script, error)) << c.text;
        EXPECT_EQ(error.Line, c.line) << c.text;
        EXPECT_NE(error.Message.find(c.message), std::string::npos) << c.text << " gave: " << error.Message;
    }
}

TEST(ScriptParse, QuotedWordsBlocksAndValues)
{
    ParsedScript script;
    ScriptError error;
    const char* text = "  # indented comment\n"
                       "click \"Main Camera/A \\\"b\\\"\"\n"
                       "repeat 2\n"
                       "  repeat 2\n"
                       "    frames 1\n"
                       "  end\n"
                       "  tap 1.5 2\n"
                       "end\n"
                       "expect \"/objects/Main Camera/activeSelf\"   true\n"
                       "expect /scene MainMenu\n"
                       "until 2.5 /game/pieces/punch_3x2_0x0/position [1, 2.5, 0]\n"
                       "mouse down left";
    ASSERT_TRUE(Script::Parse(text, script, error)) << error.Line << ": " << error.Message;
    // The pointers are used after the cursor is gone, so they must not depend on its lifetime.
    std::vector<const ScriptCommand*> run;
    for (ScriptCursor cursor(script); const ScriptCommand* c = cursor.Next();) run.push_back(c);
    // One click, six commands from the nested repeats, two expects, one until and one mouse line
    // make 11; repeat and end steer the walk and are not counted.
    ASSERT_EQ(run.size(), 11u);
    EXPECT_EQ(script.RunLength, 11u);
    EXPECT_EQ(run[0]->Target, "Main Camera/A \"b\"");
    // repeat 2 { repeat 2 { frames }, tap } runs frames frames tap, twice; lines are kept.
    const int lines[] = {5, 5, 7, 5, 5, 7};
    // Offset by one because run[0] is the click.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(run[1 + i]->Line, lines[i]) << i;
    EXPECT_EQ(run[7]->Target, "/objects/Main Camera/activeSelf");
    EXPECT_EQ(run[7]->Value, Json(true));
    // A bare word that is no JSON is taken as a string, whereas true above became a boolean.
    EXPECT_EQ(run[8]->Value, Json("MainMenu"));
    EXPECT_DOUBLE_EQ(run[9]->Seconds, 2.5);
    // The value is the rest of the line, so its spaces need no quotes.
    EXPECT_EQ(run[9]->Value, Json::parse("[1, 2.5, 0]"));
    // No touch line is in the text, so other commands must raise this flag too.
    EXPECT_TRUE(script.UsesFingers);
    EXPECT_TRUE(script.UsesMouseButtons);
}

// A script just under the run-length limit holds only its own lines: the repeats are walked as
// they run, never unrolled into memory.
TEST(ScriptParse, NestedRepeatsKeepMemoryIndependentOfTheirCounts)
{
    ParsedScript script;
    ScriptError error;
    ASSERT_TRUE(Script::Parse("repeat 3000\n repeat 3000\n  frames 1\n end\nend\n", script, error)) << error.Message;
    // Two repeats, one frames and two ends, against 3000 x 3000 = 9000000 commands run.
    EXPECT_EQ(script.Commands.size(), 5u);
    EXPECT_EQ(script.RunLength, 9'000'000u);

    // Blocks that run nothing are stepped over whole, however deep and often.
    ASSERT_TRUE(Script::Parse("repeat 1000000\n repeat 1000000\n  repeat 1000000\n  end\n end\nend\n"
                              "repeat 0\n frames 1\nend\nrepeat 3\n frames 2\nend",
        script, error)) << error.Message;
    // The same script object was parsed into twice, so only the second text may show here. The
    // empty nest and the repeat 0 block give nothing, and repeat 3 gives its frames 2 three times.
    std::vector<long long> counts;
    for (ScriptCursor cursor(script); const ScriptCommand* c = cursor.Next();) counts.push_back(c->Count);
    EXPECT_EQ(counts, (std::vector<long long>{2, 2, 2}));
}

TEST(ScriptValues, NumbersMatchWithinTheSnapshotsRounding)
{
    struct Case {
        const char* expected;
        const char* actual;
        bool match;
    };
    // The tolerance grows with the size of the number: 0.1 off is accepted at 1000, while 0.0003
    // off is refused at 0.3. Types must agree, and arrays and objects must have the same members,
    // with no extras in the actual value.
    const Case cases[] = {
        {"1", "1.0", true},
        {"0.3", "0.30001", true},
        {"0.3", "0.3003", false},
        {"1000", "1000.1", true},
        {"[1, 2]", "[1, 2.00001]", true},
        {"[1, 2]", "[1, 2, 3]", false},
        {"{\"a\": 1}", "{\"a\": 1, \"b\": 2}", false},
        {"\"1\"", "1", false},
        {"null", "null", true},
        {"true", "1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Script::ValuesMatch(Json::parse(c.expected), Json::parse(c.actual)), c.match)
            << c.expected << " against " << c.actual;
    }
}

TEST(ScriptValues, PointersWithEscapesAndIndexesFromTheEnd)
{
    // In a pointer ~1 stands for "/" and ~0 for "~". The empty key is there so that "/" has
    // something to find, distinct from the empty pointer.
    const Json doc = Json::parse(R"({"a/b": {"c~d": [10, 20, 30]}, "": 5})");
    struct Case {
        const char* pointer;
        const char* value; // null: no such value
    };
    // Negative indexes count back from the end: in a list of three, -1 is 30, -3 is 10 and -4 is
    // already outside.
    const Case cases[] = {
        {"/a~1b/c~0d/0", "10"}, {"/a~1b/c~0d/-1", "30"}, {"/a~1b/c~0d/-3", "10"}, {"/a~1b/c~0d/-4", nullptr},
        {"/a~1b/c~0d/3", nullptr}, {"/a~1b/c~0d/x", nullptr}, {"/", "5"}, {"/missing", nullptr},
        {"/a~1b/c~0d/0/deeper", nullptr}, {"no-slash", nullptr},
    };
    for (const Case& c : cases) {
        const Json* found = Script::Resolve(doc, c.pointer);
        if (!c.value) {
            EXPECT_EQ(found, nullptr) << c.pointer;
        } else {
            ASSERT_NE(found, nullptr) << c.pointer;
            EXPECT_EQ(*found, Json::parse(c.value)) << c.pointer;
        }
    }
    // Compares addresses: the empty pointer gives the document itself, not a copy.
    EXPECT_EQ(Script::Resolve(doc, ""), &doc);
}

// A click names its object by the whole path or by its last names, and is refused with the
// reason for a path that is missing, ambiguous or hidden.
TEST(ScriptRun, ClicksFindTheirObjectOrSayWhy)
{
    e2e::AppWorld app(1920, 1080, 160.0f);
    ASSERT_EQ(app.Run("until 15 /objects/MainMenuCanvas~1TitleScreen/activeInHierarchy true\nwait 1\n"),
        ScriptRunner::SUCCESS) << app.Messages;
    struct Case {
        const char* line;
        const char* message;
    };
    // These lines all parse, so they fail while running, with FAILED and not MALFORMED. Names
    // match only as whole path parts, which is why "anvas/TitleScreen" finds nothing, and the
    // hidden case shows that a short path is reported in full.
    const Case refused[] = {
        {"click Nowhere", "no scene object at Nowhere"},
        {"click BackButton", "BackButton is ambiguous"},
        {"click Gallery/SafeArea/BackButton", "MainMenuCanvas/Gallery/SafeArea/BackButton is hidden"},
        {"click App", "App is no interface object"},
        {"click anvas/TitleScreen", "no scene object"},
        {"place 0x0 1", "no game is being played"},
        {"grab 0 0x0", "grab: "},
        {"touch up 3", "finger 3 is not down"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(app.Run(c.line), ScriptRunner::FAILED) << c.line;
        EXPECT_NE(app.Messages.find(c.message), std::string::npos) << c.line << " said: " << app.Messages;
        EXPECT_NE(app.Messages.find("test:1: "), std::string::npos) << app.Messages;
    }
    // Runs in the same application after all the refusals, so it also shows that they left the
    // title screen usable.
    EXPECT_EQ(app.Run("click MainMenuCanvas/TitleScreen/SafeArea/PlayButtonAnimals\n"
                      "until 3 /objects/MainMenuCanvas~1Gallery/activeInHierarchy true\n"),
        ScriptRunner::SUCCESS) << app.Messages;
}

// A failed expectation says what it wanted and what the snapshot holds; one that holds is silent.
TEST(ScriptRun, ExpectationsReportBothValues)
{
    e2e::AppWorld app(1280, 800, 160.0f);
    EXPECT_EQ(app.Run("frames 2\nexpect /scene Splash\nexpect /frame 2\nexpect /gameTime 0.0333\n"), ScriptRunner::SUCCESS)
        << app.Messages;
    EXPECT_TRUE(app.Messages.empty());
    // Two frames from the first run plus 30 for half a second give 32; the expects in between take
    // no frames.
    EXPECT_EQ(app.Run("wait 0.5\nexpect /frame 99"), ScriptRunner::FAILED);
    EXPECT_NE(app.Messages.find("test:2: expect /frame: wanted 99, found 32"), std::string::npos) << app.Messages;
    EXPECT_EQ(app.Run("until 0.1 /scene Elsewhere"), ScriptRunner::FAILED);
    EXPECT_NE(app.Messages.find("until /scene: wanted \"Elsewhere\", found \"Splash\""), std::string::npos) << app.Messages;
    // A misspelt pointer fails as a missing value, with nothing found to compare.
    EXPECT_EQ(app.Run("expect /gam/state Running"), ScriptRunner::FAILED);
    EXPECT_NE(app.Messages.find("no such value"), std::string::npos) << app.Messages;
}

} // namespace
