#pragma once

#include "game/debug/Script.h"
#include "game/debug/StateSnapshot.h"

#include "engine/core/Math.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>

namespace engine {
class Engine;
class Input;
class SceneObject;
} // namespace engine
class PuzzlePiece;

// What a script runs on: a whole game on some platform (the headless backend, a real window, a
// test world). The host steps frames of its fixed frame time and delivers queued input at the
// next frame's poll.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    virtual engine::Engine& Engine() = 0;
    // Input for the next frame, in the order queued.
    virtual void Queue(std::function<void(engine::Input&)> event) = 0;
    // One frame of FrameTime() seconds.
    virtual void Step() = 0;
    virtual double FrameTime() const = 0;
    // The window was closed or the game asked to end: no more frames.
    virtual bool Ended() const = 0;
    // Draws one more frame and writes it to a PNG file; false with the reason when the host
    // cannot (no window) or the file could not be written.
    virtual bool Screenshot(const std::string& file, std::string& error) = 0;
    // What the platform recorded for the snapshot.
    virtual StateSnapshot::Context SnapshotSources() = 0;
    // A lifecycle event for the next frame's poll; a real window pushes the platform's own.
    virtual void PushAppEvent(engine::AppEvent event)
    {
        Queue([event](engine::Input& input) { input.AppEventReceived(event); });
    }
    // Gives the game a screen of another size and safe area (none: the whole screen), as a
    // resized window or a turned device would; false with the reason when the host cannot.
    virtual bool ChangeScreen(int width, int height, std::optional<engine::Rect> safeArea, std::string& error)
    {
        (void)width;
        (void)height;
        (void)safeArea;
        error = "this run cannot change its screen";
        return false;
    }
    // Switches the window's full screen on or off, as F11 does; false with an empty reason when
    // there is no window (the command is skipped), or with the reason when it failed.
    virtual bool SetFullscreen(bool on, std::string& error)
    {
        (void)on;
        error.clear();
        return false;
    }
    // Pictures the window has shown so far (frames that looked like the one before are not
    // shown again); 0 without a window.
    virtual long long PresentedFrames() const { return 0; }
    // What drawing the frames so far took, for the marks: screen pixels drawn, frames drawn
    // whole (not only their changed rectangles), cached layers drawn anew, texture uploads.
    // Zero without a GPU renderer.
    struct DrawTotals {
        long long Pixels = 0;
        long long WholeFrames = 0;
        long long LayersDrawn = 0;
        long long Uploads = 0;
    };
    virtual DrawTotals Drawn() const { return {}; }
};

// Runs a parsed script on a host, command by command, and stops at the first one that fails:
// an expect whose value differs, an until whose time runs out, a click on an object that is
// missing, ambiguous or hidden, a place whose piece cannot be taken. Messages name the line.
class ScriptRunner {
public:
    // Exit statuses of a run (a script that cannot be read is ScriptMalformed, decided before).
    static constexpr int SUCCESS = 0;
    static constexpr int FAILED = 1;
    static constexpr int MALFORMED = 2;

    // `name` is what messages call the script; dumps without a file go to `out`, messages to `err`.
    ScriptRunner(ScriptHost& host, std::string name, std::ostream& out, std::ostream& err);

    int Run(const ParsedScript& script);

    // The interface object a click or drag names: the scene path from the root, or its last
    // names where only one object's path ends with them. Null with the reason otherwise (also
    // for an object that is hidden, has no interface rectangle or has its centre off the screen).
    static engine::SceneObject* FindInterfaceObject(engine::Engine& engine, const std::string& path, std::string& error);
    // The piece of the current game by object name ("punch_3x2_1x0") or grid position ("1x0").
    static PuzzlePiece* FindPiece(const std::string& name, std::string& error);
    // A screen point where a finger picks up exactly this piece: on it, on top of every other
    // free piece there, off the interface and inside the screen. False when there is none.
    static bool FindGrip(engine::Engine& engine, PuzzlePiece& piece, engine::Vector2& point);
    // Where a piece belongs in the world.
    static engine::Vector3 TargetOf(PuzzlePiece& piece);

private:
    bool Execute(const ScriptCommand& command);
    bool Fail(const ScriptCommand& command, const std::string& message);
    void StepFrames(long long frames);
    long long FramesFor(double seconds) const;
    int FreeFinger() const;
    void Down(int finger, engine::Vector2 position);
    void Move(int finger, engine::Vector2 position);
    void Up(int finger);
    // Moves the finger in a straight line over the seconds, one step per frame.
    void Slide(int finger, engine::Vector2 from, engine::Vector2 to, double seconds);
    bool Compare(const ScriptCommand& command, bool report);
    bool WriteDump(const ScriptCommand& command);
    // Adds or removes an own photo as the grown-ups' chooser would, then shows the gallery anew.
    bool RunPhoto(const ScriptCommand& command);
    bool Place(const ScriptCommand& command);
    // Puts the finger down on a grip of the command's piece and steps a frame; null (after a
    // failure report naming `verb`) when the piece could not be taken.
    PuzzlePiece* PickUp(const ScriptCommand& command, const char* verb, int finger, engine::Vector2& grip);
    void WriteMark(const ScriptCommand& command);

    ScriptHost& _host;
    std::string _name;
    std::ostream& _out;
    std::ostream& _err;
    // Fingers the script holds down and where.
    std::map<int, engine::Vector2> _fingers;
};
