#pragma once

#include "tests/support/AppOnWorld.h"
#include "tests/support/World.h"

#include "game/debug/Script.h"
#include "game/debug/ScriptRunner.h"
#include "game/debug/StateSnapshot.h"

#include <memory>
#include <sstream>
#include <string>

namespace e2e {

// The whole application on the headless test world, made by the app's one set-up (the data of
// the build, preferences and saved games in memory, every random source seeded from the world's
// seed, so each run lays out the same board), and started from the splash. It is a script
// host, so tests drive it with play-script text and read the state snapshot.
class AppWorld : public ScriptHost {
public:
    AppWorld(int width, int height, float dpi, std::string language = "en-US",
        engine::WorkQueue::Mode work = engine::WorkQueue::Mode::WorkerThread)
        : world(test::MakeApp(SeededOptions(), _app), work)
    {
        world.SetScreenSize(width, height);
        world.SetDpi(dpi);
        world.SetLanguage(std::move(language));
        _app->LoadFirstScene();
    }
    engine::Engine& Engine() override { return world.Engine(); }
    void Queue(std::function<void(engine::Input&)> event) override { world.Window().Queue(std::move(event)); }
    // The world's step waits for the background reads of the last frame (a punch archive), so
    // every run takes the same frames whatever the machine's load.
    void Step() override { world.StepBy(_frame); }
    double FrameTime() const override { return _frame; }
    bool Ended() const override { return _device->QuitCalled; }
    bool Screenshot(const std::string&, std::string& error) override
    {
        error.clear();
        return false;
    }
    StateSnapshot::Context SnapshotSources() override { return {&world.Device().OpenedUrls}; }

    void SetFrameTime(double seconds) { _frame = seconds; }

    // Runs script text; the status, with what the runner said in `Messages`.
    int Run(const std::string& text)
    {
        ParsedScript script;
        ScriptError error;
        if (!Script::Parse(text, script, error)) {
            Messages = "line " + std::to_string(error.Line) + ": " + error.Message;
            return ScriptRunner::MALFORMED;
        }
        std::ostringstream out;
        std::ostringstream err;
        ScriptRunner runner(*this, "test", out, err);
        const int status = runner.Run(script);
        Output = out.str();
        Messages = err.str();
        return status;
    }

    StateSnapshot::Json Snapshot() { return StateSnapshot::Build(world.Engine(), SnapshotSources()); }

private:
    static AppOptions SeededOptions()
    {
        AppOptions options;
        options.Seed = test::World::RANDOM_SEED;
        return options;
    }

    AppSetup* _app = nullptr;

public:
    test::World world;
    std::string Output;
    std::string Messages;

private:
    headless::HeadlessDevice* _device = &world.Device();
    double _frame = test::World::FRAME;
};

// Script text that plays from the splash to the detail view of a motif with a punch chosen.
inline std::string ToDetailView(const std::string& edition, int thumbnail, const std::string& punch)
{
    return "until 15 /scene MainMenu\n"
           "until 5 /objects/MainMenuCanvas~1TitleScreen/activeInHierarchy true\n"
           "wait 1\n"
           "click PlayButton" + edition + "\n"
           "until 3 /objects/MainMenuCanvas~1Gallery/activeInHierarchy true\n"
           "wait 1\n"
           "click Thumbnail" + std::to_string(thumbnail) + "\n"
           "until 3 /objects/MainMenuCanvas~1DetailViewArea~1DetailView/activeInHierarchy true\n"
           "wait 1\n"
           "click SelectPunchItem_" + punch + "\n"
           "wait 0.5\n";
}

// Script text that places every piece of a columns x rows punch, row by row.
inline std::string PlaceAll(int columns, int rows, double seconds)
{
    std::string text;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            text += "place " + std::to_string(x) + "x" + std::to_string(y) + " " + std::to_string(seconds) + "\n";
        }
    }
    return text;
}

} // namespace e2e
