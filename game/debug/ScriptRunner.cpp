/*
 * Plays a parsed script against a running game, turning its commands into queued input, stepped
 * frames and checks on a JSON snapshot of the game's state. Run takes commands from a cursor and
 * hands them to Execute, and the first one that returns false ends the run. Finger gestures are
 * built from Down, Move and Up, which keep the held fingers in _fingers and queue an event on the
 * host. A queued event reaches the game at the next stepped frame, so the order of queueing and
 * stepping decides what the game sees together. Commands that name an object or a piece first turn
 * it into a screen point and then touch that point.
 */
#include "game/debug/ScriptRunner.h"

#include "game/app/OwnPhotos.h"
#include "game/board/Punch.h"
#include "game/board/PuzzlePiece.h"
#include "game/board/SnapPreview.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/MouseTouchInputController.h"
#include "game/menus/GalleryView.h"
#include "game/menus/MainMenu.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/IDevice.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <vector>

#include <sys/resource.h>

namespace {

using Json = nlohmann::ordered_json;

// Lists an object before its children, depth first. The pointers are borrowed from the scene, so
// use them before another frame is stepped.
void CollectObjects(engine::SceneObject& object, std::vector<engine::SceneObject*>& out)
{
    out.push_back(&object);
    for (engine::SceneObject* child : object.Children()) CollectObjects(*child, out);
}

std::vector<engine::SceneObject*> AllObjects(engine::Engine& engine)
{
    std::vector<engine::SceneObject*> out;
    for (engine::Scene* scene : {&engine.Scenes().ActiveScene(), &engine.Scenes().PersistentScene()}) {
        for (engine::SceneObject* root : scene->RootObjects()) CollectObjects(*root, out);
    }
    return out;
}

// Whether `path` is the whole of `full` or its last names (after a "/").
bool EndsWithNames(const std::string& full, const std::string& path)
{
    if (full == path) return true;
    // With a strictly longer full path, the index of the character before the tail is at least 0.
    if (full.size() <= path.size()) return false;
    // The "/" test keeps matches to whole names. For "Root/Menu/Play" and "Menu/Play" the tail
    // starts at 14 - 9 = 5 and index 4 is "/", so it matches; "Display" does not match "play",
    // since an "s" stands before it.
    return full.compare(full.size() - path.size(), path.size(), path) == 0 && full[full.size() - path.size() - 1] == '/';
}

// Text from the game (labels, log lines) may hold bytes that are not UTF-8; they are shown as
// U+FFFD rather than stopping the run.
std::string Describe(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

} // namespace

ScriptRunner::ScriptRunner(ScriptHost& host, std::string name, std::ostream& out, std::ostream& err)
    : _host(host), _name(std::move(name)), _out(out), _err(err)
{
}

// Returns SUCCESS when the cursor runs out of commands and FAILED at the first failing one,
// leaving the rest unrun. A script that uses both fingers and mouse buttons is played with
// touches, and so is one that uses neither.
int ScriptRunner::Run(const ParsedScript& script)
{
    // The game reads fingers for play as a phone does whenever the script uses them; a script
    // that only presses mouse buttons keeps the desktop's mouse.
    if (script.UsesFingers || !script.UsesMouseButtons) MouseTouchInputController::SetUseTouchesOverride(true);
    ScriptCursor cursor(script);
    while (const ScriptCommand* command = cursor.Next()) {
        if (!Execute(*command)) return FAILED;
    }
    return SUCCESS;
}

// Returns false in every case, so a caller can report and give up in one statement. The message
// starts with the script's name and line, and the command's source follows, indented.
bool ScriptRunner::Fail(const ScriptCommand& command, const std::string& message)
{
    _err << _name << ":" << command.Line << ": " << message << "\n    " << command.Source << "\n";
    return false;
}

long long ScriptRunner::FramesFor(double seconds) const
{
    // Rounds up, so a wait lasts at least as long as asked: 0.51 s at 0.02 s a frame is 25.5, so
    // 26 frames. Taking off 1e-9 first keeps a quotient such as 6.0000000000000009 from becoming
    // 7.
    const double frame = _host.FrameTime();
    // Written as negated comparisons so that NaN gives 0 frames, just as zero and negative values
    // do.
    if (!(seconds > 0.0) || !(frame > 0.0)) return 0;
    return static_cast<long long>(std::ceil(seconds / frame - 1e-9));
}

void ScriptRunner::StepFrames(long long frames)
{
    // The end is tested before each step, since the game may end in the middle of a wait.
    for (long long i = 0; i < frames && !_host.Ended(); ++i) _host.Step();
}

// Finds the lowest number not held: with 0 and 2 down it gives 1. It reserves nothing; the number
// is taken once Down records it.
int ScriptRunner::FreeFinger() const
{
    int finger = 0;
    while (_fingers.count(finger)) ++finger;
    return finger;
}

// Records the finger at once, though the game hears of it at the next step. The event captures
// copies because it runs after this call has returned.
void ScriptRunner::Down(int finger, engine::Vector2 position)
{
    _fingers[finger] = position;
    _host.Queue([finger, position](engine::Input& in) { in.PointerDown(finger, position); });
}

// Does not test whether the finger is down: an unheld one would be entered as held, so callers
// check or call Down first.
void ScriptRunner::Move(int finger, engine::Vector2 position)
{
    _fingers[finger] = position;
    _host.Queue([finger, position](engine::Input& in) { in.PointerMove(finger, position); });
}

void ScriptRunner::Up(int finger)
{
    // Read before the erase, because the lift is reported at the finger's last known place. For a
    // finger that is not held, operator[] would make a fresh entry here, so the touch up command
    // checks first.
    const engine::Vector2 position = _fingers[finger];
    _fingers.erase(finger);
    _host.Queue([finger, position](engine::Input& in) { in.PointerUp(finger, position); });
}

void ScriptRunner::Slide(int finger, engine::Vector2 from, engine::Vector2 to, double seconds)
{
    // At least one step, so a slide of 0 seconds still moves the finger to its end in a single
    // frame.
    const long long steps = std::max<long long>(1, FramesFor(seconds));
    for (long long s = 1; s <= steps && !_host.Ended(); ++s) {
        // Counting from 1 to steps leaves out the start, where the finger already is, and makes
        // the last k exactly 1. From x = 100 to 200 in 4 steps the finger visits 125, 150, 175 and
        // 200.
        const float k = static_cast<float>(s) / static_cast<float>(steps);
        Move(finger, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        _host.Step();
    }
}

// True means the run goes on, which includes commands that are skipped; false means that Fail has
// already written the reason.
bool ScriptRunner::Execute(const ScriptCommand& c)
{
    using T = ScriptCommandType;
    // After the game has ended only the commands that read its last state still mean something.
    if (_host.Ended() && c.Type != T::Dump && c.Type != T::Expect) return true;
    switch (c.Type) {
    case T::Wait:
        StepFrames(FramesFor(c.Seconds));
        return true;
    case T::Frames:
        StepFrames(c.Count);
        return true;
    // The three touch commands queue without stepping, so a script can change several fingers
    // within one frame and must step with a wait or frames command for the game to see it. The
    // checks on _fingers refuse a second press, and a move or lift without a press.
    case T::TouchDown:
        if (_fingers.count(c.Finger)) return Fail(c, "finger " + std::to_string(c.Finger) + " is already down");
        Down(c.Finger, c.Position);
        return true;
    case T::TouchMove:
        if (!_fingers.count(c.Finger)) return Fail(c, "finger " + std::to_string(c.Finger) + " is not down");
        Move(c.Finger, c.Position);
        return true;
    case T::TouchUp:
        if (!_fingers.count(c.Finger)) return Fail(c, "finger " + std::to_string(c.Finger) + " is not down");
        Up(c.Finger);
        return true;
    // Mouse and key events are queued like touches but not recorded, so a press without its
    // release is not noticed here.
    case T::MouseMove: {
        const engine::Vector2 p = c.Position;
        _host.Queue([p](engine::Input& in) { in.MouseMove(p); });
        return true;
    }
    case T::MouseDown:
    case T::MouseUp: {
        const bool down = c.Type == T::MouseDown;
        const engine::MouseButton button = c.Button;
        _host.Queue([button, down](engine::Input& in) { in.MouseButtonEvent(button, down); });
        return true;
    }
    // Both key commands drive the back key; the command's type decides between press and release.
    case T::KeyDown:
    case T::KeyUp: {
        const bool down = c.Type == T::KeyDown;
        _host.Queue([down](engine::Input& in) { in.BackKeyEvent(down); });
        return true;
    }
    case T::App: _host.PushAppEvent(c.Event); return true;
    // Press and release get a frame each, so the game polls once with the key going down and once
    // with it coming up.
    case T::KeyBack:
        _host.Queue([](engine::Input& in) { in.BackKeyEvent(true); });
        _host.Step();
        _host.Queue([](engine::Input& in) { in.BackKeyEvent(false); });
        _host.Step();
        return true;
    // The step between Down and Up puts the press and the lift in different frames, and the last
    // step delivers the lift before the next command runs.
    case T::Tap: {
        const int finger = FreeFinger();
        Down(finger, c.Position);
        _host.Step();
        Up(finger);
        _host.Step();
        return true;
    }
    case T::Click: {
        std::string error;
        engine::SceneObject* object = FindInterfaceObject(_host.Engine(), c.Target, error);
        if (!object) return Fail(c, error);
        // FindInterfaceObject returns an object only if it has a RectTransform and its centre is
        // on the screen, so there is no null check here. The centre is read now, before the press,
        // and the finger does not follow an object that moves.
        const engine::Vector2 centre = object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        const int finger = FreeFinger();
        Down(finger, centre);
        _host.Step();
        Up(finger);
        _host.Step();
        return true;
    }
    case T::Drag: {
        std::string error;
        engine::SceneObject* object = FindInterfaceObject(_host.Engine(), c.Target, error);
        if (!object) return Fail(c, error);
        const engine::Vector2 from = object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        const int finger = FreeFinger();
        Down(finger, from);
        // One frame with the finger resting on the object, so the press is seen at the start point
        // before the first move.
        _host.Step();
        Slide(finger, from, c.Position, c.Seconds);
        Up(finger);
        _host.Step();
        return true;
    }
    case T::Place:
    case T::Move:
        return Place(c);
    // Leaves the finger down under the number the script chose, so that later touch commands can
    // move and lift it.
    case T::Grab: {
        if (_fingers.count(c.Finger)) return Fail(c, "finger " + std::to_string(c.Finger) + " is already down");
        engine::Vector2 grip;
        return PickUp(c, "grab", c.Finger, grip) != nullptr;
    }
    case T::Dump:
        return WriteDump(c);
    case T::Screen: {
        std::string error;
        // The command carries width and height in Position as x and y; the fractions are cut off.
        if (!_host.ChangeScreen(int(c.Position.x), int(c.Position.y), c.SafeArea, error)) return Fail(c, error);
        // One frame lets the game run with its new screen before the next command looks at it.
        _host.Step();
        return true;
    }
    case T::Fullscreen: {
        std::string error;
        // A Count other than 0 means on. False with an empty reason is the host's sign that there
        // is no window, which is logged and passed over; a reason that is given fails the run.
        if (_host.SetFullscreen(c.Count != 0, error)) return true;
        if (error.empty()) {
            engine::Log::Info("ScriptRunner: no window, so no full screen to switch");
            return true;
        }
        return Fail(c, error);
    }
    case T::Photo:
        return RunPhoto(c);
    case T::Drop: {
        const std::string file = c.Target;
        _host.Queue([file](engine::Input& input) { input.FileDropped(file); });
        // Input is delivered at the next frame's poll, so the dropped file needs this step to
        // arrive.
        _host.Step();
        return true;
    }
    case T::Screenshot: {
        std::string error;
        if (_host.Screenshot(c.Target, error)) return true;
        // A run without a window skips its screenshots, so one script serves both kinds of run.
        if (error.empty()) return true;
        return Fail(c, error);
    }
    case T::Mark:
        WriteMark(c);
        return true;
    // Looks once at the state as it is now. Input queued without a step after it has not changed
    // anything yet.
    case T::Expect:
        return Compare(c, true);
    case T::Repeat:
    case T::End:
        return true; // the cursor walks the blocks and never hands them out
    case T::Until: {
        const long long frames = FramesFor(c.Seconds);
        // Looks before the first step, so a condition that already holds costs no frame. With a
        // limit of 3 frames it looks up to 4 times and steps 3 times; with 0 it looks once and
        // does not step.
        for (long long i = 0;; ++i) {
            if (Compare(c, false)) return true;
            if (i >= frames || _host.Ended()) break;
            _host.Step();
        }
        // No frame has passed since the last quiet look, so this one finds the same state and
        // writes it to the message.
        return Compare(c, true);
    }
    }
    return Fail(c, "unknown command");
}

// A value that is missing and one that differs both give false. With report off nothing is
// written, which lets until poll without filling the error stream.
bool ScriptRunner::Compare(const ScriptCommand& c, bool report)
{
    // Only what the pointer walks through is built: an until reads it every frame.
    const Json snapshot = StateSnapshot::BuildFor(_host.Engine(), _host.SnapshotSources(), c.Target);
    // The result points into snapshot, so the snapshot has to stay alive while it is used.
    const Json* found = Script::Resolve(snapshot, c.Target);
    if (!found) {
        if (report) Fail(c, "expect " + c.Target + ": the snapshot has no such value (wanted " + Describe(c.Value) + ")");
        return false;
    }
    const Json& actual = *found;
    if (Script::ValuesMatch(c.Value, actual)) return true;
    if (report) {
        const std::string what = c.Type == ScriptCommandType::Until ? "until " : "expect ";
        Fail(c, what + c.Target + ": wanted " + Describe(c.Value) + ", found " + Describe(actual));
    }
    return false;
}

// An Ending of "add" reads Target as a photo file and adds it; other endings take Target as the id
// of a photo to remove.
bool ScriptRunner::RunPhoto(const ScriptCommand& c)
{
    OwnPhotos& photos = OwnPhotos::Instance();
    if (c.Ending == "add") {
        // The two background steps a chosen photo takes, a frame or more each, as in the panel.
        std::optional<std::string> id;
        std::string message;
        bool done = false;
        const engine::PhotoCrop crop{c.Crop.x, c.Crop.y};
        // The callbacks write to this function's locals by reference, so the function waits in the
        // loop below until they have reported or the photos are no longer busy.
        const bool started = photos.StartReading(c.Target,
            [&](std::shared_ptr<PhotoDraft> draft, const std::string& problem) {
                message = problem;
                // The end is reached here if reading gave no draft or keeping could not start;
                // otherwise the inner callback sets done. The draft is tested first because the
                // call moves it away.
                done = !draft || !photos.StartKeeping(std::move(draft), crop,
                    [&](const std::optional<std::string>& added, const std::string& problem) {
                        id = added;
                        message = problem;
                        done = true;
                    });
            });
        if (!started) return Fail(c, "another photo is being added");
        // Each step's outcome is handed over within a frame, so this ends.
        while (!done && photos.IsBusy()) _host.Step();
        // The id decides about success, as the keeping step is what sets it. Without one, the
        // message of the step that failed is shown, or a general one if it is empty.
        if (!id) return Fail(c, message.empty() ? c.Target + " was not added" : message);
        engine::Log::Info("ScriptRunner: added " + c.Target + " as " + *id);
    } else {
        const auto& ids = photos.Ids();
        // Removing an unknown id fails the script instead of passing quietly.
        if (std::find(ids.begin(), ids.end(), c.Target) == ids.end()) return Fail(c, "there is no photo " + c.Target);
        photos.Remove(c.Target);
    }
    MainMenu* menu = MainMenu::Instance();
    // The menu or its gallery may not exist at this moment; then the stored photos change and
    // there is nothing to refresh.
    if (GalleryView* gallery = menu ? menu->GalleryView.Get() : nullptr) gallery->RefreshPhotos();
    _host.Step();
    return true;
}

bool ScriptRunner::WriteDump(const ScriptCommand& c)
{
    const std::string text = StateSnapshot::ToText(StateSnapshot::Build(_host.Engine(), _host.SnapshotSources()));
    if (c.Target.empty()) {
        _out << text;
        _out.flush();
        return true;
    }
    std::ofstream file(c.Target, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    // The first test avoids writing to a file that did not open; this one catches both that and a
    // write the stream reported as failed.
    if (!file) return Fail(c, "cannot write the snapshot to " + c.Target);
    return true;
}

// Collects every match before judging, so that an ambiguous name can list all its paths. Hidden
// objects count as matches too: a visible and a hidden object with the same ending are ambiguous
// until the script gives more of the path.
engine::SceneObject* ScriptRunner::FindInterfaceObject(engine::Engine& engine, const std::string& path, std::string& error)
{
    std::vector<engine::SceneObject*> matches;
    std::vector<std::string> matchPaths;
    for (engine::SceneObject* object : AllObjects(engine)) {
        // An object on its way out must not make the name of its replacement ambiguous.
        if (object->IsDestroying()) continue;
        std::string full = StateSnapshot::PathOf(*object);
        if (!EndsWithNames(full, path)) continue;
        matches.push_back(object);
        matchPaths.push_back(std::move(full));
    }
    if (matches.empty()) {
        error = "no scene object at " + path;
        return nullptr;
    }
    if (matches.size() > 1) {
        error = path + " is ambiguous; it names";
        for (const std::string& p : matchPaths) error += "\n    " + p;
        return nullptr;
    }
    engine::SceneObject* object = matches.front();
    if (!object->GetComponent<engine::RectTransform>()) {
        error = matchPaths.front() + " is no interface object";
        return nullptr;
    }
    if (!object->ActiveInHierarchy()) {
        error = matchPaths.front() + " is hidden";
        return nullptr;
    }
    const engine::Vector2 centre = object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    const float width = static_cast<float>(engine.Device().ScreenWidth());
    const float height = static_cast<float>(engine.Device().ScreenHeight());
    // The negated form also turns away a centre that is NaN. The far edges are outside: on a
    // screen 1080 wide, 1079.5 passes and 1080 does not.
    if (!(centre.x >= 0.0f && centre.y >= 0.0f && centre.x < width && centre.y < height)) {
        error = matchPaths.front() + " is off the screen, its centre at (" + std::to_string(centre.x) + ", "
                + std::to_string(centre.y) + ")";
        return nullptr;
    }
    return object;
}

PuzzlePiece* ScriptRunner::FindPiece(const std::string& name, std::string& error)
{
    Game* game = Game::Instance();
    if (!game || game->PuzzlePieces.empty()) {
        error = "no game is being played";
        return nullptr;
    }
    for (PuzzlePiece* piece : game->PuzzlePieces) {
        // The list may hold empty entries, which are passed over.
        if (!piece) continue;
        // Accepts the object's name or column and row, so X = 1 and Y = 0 answers to "1x0". The
        // first piece that fits is returned.
        if (piece->Owner().Name() == name || std::to_string(piece->X) + "x" + std::to_string(piece->Y) == name) return piece;
    }
    error = "the game has no piece " + name;
    return nullptr;
}

engine::Vector3 ScriptRunner::TargetOf(PuzzlePiece& piece)
{
    // The punch gives the target before its own rotation, so it is turned first and moved to the
    // snap preview's place afterwards. With a rotation of 0, a target of (1, 2) and the preview at
    // (10, 0, 5) the result is (11, 2, 5).
    const engine::Vector2 turned =
        engine::math::Rotate(piece.GetPunch().GetPieceTargetPosition(piece).XY(),
            static_cast<float>(piece.GetPunch().CorrectRotation));
    // Stays at zero when there is no game or no preview.
    engine::Vector3 origin{};
    if (Game* game = Game::Instance()) {
        if (SnapPreview* preview = game->SnapPreview.Get()) origin = preview->Owner().Transform().Position();
    }
    return origin + engine::Vector3(turned, 0.0f);
}

// Tries points on the piece until one passes the tests a real touch would meet: inside the screen,
// off the interface, and with this piece uppermost. Point is written only on success. Call it
// right before the press, since the answer holds for the present layout alone.
bool ScriptRunner::FindGrip(engine::Engine& engine, PuzzlePiece& piece, engine::Vector2& point)
{
    engine::Camera* camera = engine::Camera::Main();
    engine::Physics2D* physics = engine::Physics2D::Current();
    auto* collider = piece.Owner().GetComponent<engine::BoxCollider2D>();
    if (!camera || !physics || !collider) return false;
    const engine::UiSystem* ui = engine.Service<engine::UiSystem>();
    const float width = static_cast<float>(engine.Device().ScreenWidth());
    const float height = static_cast<float>(engine.Device().ScreenHeight());

    // The centre first, then ever further out on a grid over the collider.
    constexpr int GRID = 9;
    std::vector<std::pair<float, engine::Vector2>> candidates;
    for (int i = 0; i < GRID; ++i) {
        for (int j = 0; j < GRID; ++j) {
            // Cell centres as fractions of the collider's size: i = 0 gives -0.444, i = 4 gives 0
            // and i = 8 gives 0.444. The outermost points therefore stay clear of the collider's
            // edge.
            const engine::Vector2 u{(i + 0.5f) / GRID - 0.5f, (j + 0.5f) / GRID - 0.5f};
            candidates.push_back({u.x * u.x + u.y * u.y, u});
        }
    }
    // Many grid points are equally far from the centre; a stable sort keeps them in grid order, so
    // the same layout gives the same grip in each run.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const engine::Vector2 size = collider->Size();
    const engine::Vector2 offset = collider->Offset();
    for (const auto& [distance, u] : candidates) {
        (void)distance;
        // In the piece's own space, so TransformPoint applies its place and turn. With a size of
        // 2, an offset of 0.5 and u = 0.444 the coordinate is about 1.389.
        const engine::Vector3 local{offset.x + u.x * size.x, offset.y + u.y * size.y, 0.0f};
        const engine::Vector3 world = piece.Owner().Transform().TransformPoint(local);
        const engine::Vector2 screen = camera->WorldToScreenPoint(world);
        if (screen.x < 1.0f || screen.y < 1.0f || screen.x > width - 1.0f || screen.y > height - 1.0f) continue;
        if (ui && ui->IsPointerOverUi(screen)) continue;
        // The pick-up takes the free piece drawn highest under the finger.
        const engine::Vector3 w = camera->ScreenToWorldPoint(screen);
        PuzzlePiece* top = nullptr;
        for (engine::BoxCollider2D* hit : physics->OverlapPointAll({w.x, w.y})) {
            PuzzlePiece* candidate = hit->GetComponent<PuzzlePiece>();
            if (!candidate || candidate->CurrentFinger) continue;
            if (!top || candidate->SortingOrder() > top->SortingOrder()) top = candidate;
        }
        // If another piece would be taken here, the next candidate is tried, so a partly covered
        // piece can still be gripped at its free part.
        if (top == &piece) {
            point = screen;
            return true;
        }
    }
    return false;
}

// Makes all its checks before any input is queued, so a refusal up to FindGrip leaves the game
// untouched. On success the finger is down and recorded, and the caller has to lift it or leave it
// held on purpose.
PuzzlePiece* ScriptRunner::PickUp(const ScriptCommand& c, const char* verb, int finger, engine::Vector2& grip)
{
    const std::string what = std::string(verb) + ": ";
    std::string error;
    PuzzlePiece* piece = FindPiece(c.Target, error);
    if (!piece) {
        Fail(c, what + error);
        return nullptr;
    }
    if (!piece->IsPickupEnabled()) {
        Fail(c, what + piece->Owner().Name() + " is locked in its place");
        return nullptr;
    }
    if (piece->CurrentFinger) {
        Fail(c, what + piece->Owner().Name() + " is held by another finger");
        return nullptr;
    }
    if (!FindGrip(_host.Engine(), *piece, grip)) {
        Fail(c, what + "no spot of " + piece->Owner().Name() + " is free to take it (covered or off the screen)");
        return nullptr;
    }
    // The step below runs game code that may destroy the piece, so the plain pointer is not used
    // after it until the reference has confirmed it.
    const engine::Ref<PuzzlePiece> ref(piece);
    Down(finger, grip);
    _host.Step();
    piece = ref.Get();
    if (!piece || !piece->CurrentFinger || *piece->CurrentFinger != finger) {
        // Lifts the finger that missed and steps, so that neither _fingers nor the game keeps it
        // down after the failure.
        Up(finger);
        _host.Step();
        Fail(c, what + "the finger at (" + std::to_string(grip.x) + ", " + std::to_string(grip.y) + ") did not pick up "
                    + c.Target + " (is the game running?)");
        return nullptr;
    }
    return piece;
}

bool ScriptRunner::Place(const ScriptCommand& c)
{
    const int finger = FreeFinger();
    engine::Vector2 grip;
    PuzzlePiece* piece = PickUp(c, c.Type == ScriptCommandType::Move ? "move" : "place", finger, grip);
    if (!piece) return false;
    // The piece keeps its offset to the finger, so the finger travels as far as the piece must.
    engine::Camera* camera = engine::Camera::Main();
    // Read after PickUp has stepped its frame, so a shift of the piece during the pick-up is
    // counted in.
    const engine::Vector3 start = piece->Owner().Transform().Position();
    const engine::Vector3 spot = camera->ScreenToWorldPoint(c.Position);
    // A move goes to the command's screen position and keeps the piece's depth; a place goes to
    // where the piece belongs.
    const engine::Vector3 target =
        c.Type == ScriptCommandType::Move ? engine::Vector3{spot.x, spot.y, start.z} : TargetOf(*piece);
    const engine::Vector3 fingerWorld = camera->ScreenToWorldPoint(grip);
    // The finger gets the piece's own displacement. A piece at (1, 1) bound for (4, 3) and gripped
    // at (1.2, 0.9) needs the finger to end at (4.2, 2.9).
    const engine::Vector2 end = camera->WorldToScreenPoint(fingerWorld + (target - start));
    if (c.Ending == "flick") {
        // Every step but the last in frames of their own; the last one comes with the lift.
        const long long steps = std::max<long long>(1, FramesFor(c.Seconds));
        // With 4 steps the finger is at 1/4, 2/4 and 3/4 in frames of their own. With a single
        // step the loop does not run, and the whole way is covered in the frame of the lift.
        for (long long s = 1; s < steps && !_host.Ended(); ++s) {
            const float k = static_cast<float>(s) / static_cast<float>(steps);
            Move(finger, {grip.x + (end.x - grip.x) * k, grip.y + (end.y - grip.y) * k});
            _host.Step();
        }
        // Queued without a step, so the game receives this move and the lift below in the same
        // poll, in that order.
        Move(finger, end);
    } else {
        Slide(finger, grip, end, c.Seconds);
        // The finger stays in _fingers, so FreeFinger passes over it until a touch up command
        // lifts it.
        if (c.Ending == "keep") return true;
    }
    Up(finger);
    _host.Step();
    return true;
}

void ScriptRunner::WriteMark(const ScriptCommand& c)
{
    // Wall-clock time (seconds since 1970, so an outside timer can subtract its own start), the
    // processor time and peak memory of the process so far, where the game is, and how many
    // pictures the window has shown.
    const double wall =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Time in the program and in the system together; the microseconds are summed apart and
    // divided, so 1 s and 500000 µs give 1.5.
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                       + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    engine::Engine& engine = _host.Engine();
    const ScriptHost::DrawTotals drawn = _host.Drawn();
    char line[384];
    std::snprintf(line, sizeof line,
        "mark %s wall=%.6f cpu=%.6f maxrss_kb=%ld frame=%llu game_time=%.4f presented=%lld pixels=%lld whole=%lld "
        "layers=%lld uploads=%lld\n",
        c.Target.c_str(), wall, cpu, static_cast<long>(usage.ru_maxrss),
        static_cast<unsigned long long>(engine.Time().FrameCount()), engine.Time().GameTime(), _host.PresentedFrames(),
        drawn.Pixels, drawn.WholeFrames, drawn.LayersDrawn, drawn.Uploads);
    _out << line;
    // Flushed at once so that an outside reader gets the mark when it happens, not when a buffer
    // fills.
    _out.flush();
}
