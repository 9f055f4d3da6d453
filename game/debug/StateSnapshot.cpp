/*
 * Describes the game's present state as one JSON object with a section for each subject, used for
 * dumps and for the values scripts check. Build fills the sections from the small functions above
 * it, which read the engine, the game and its singletons at the moment of the call. BuildFor takes
 * a pointer and builds just the part it leads through, in the same form Build gives it, so a
 * script finds the same value either way. Objects are keyed by their scene path, with numbers for
 * repeated paths, and KeyedObjectFinder has to follow that numbering exactly.
 */
#include "game/debug/StateSnapshot.h"

#include "game/app/App.h"
#include "game/app/AppLifecycle.h"
#include "game/app/AudioPlayer.h"
#include "game/app/OwnPhotos.h"
#include "game/app/SavedGames.h"
#include "game/board/Punch.h"
#include "game/board/PuzzlePiece.h"
#include "game/board/PuzzlePieceRenderState.h"
#include "game/board/SnapPreview.h"
#include "game/core/SceneObjectUtils.h"
#include "game/debug/Script.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/localisation/InternationalizationManager.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PhotoCropView.h"
#include "game/menus/PhotoPanelView.h"

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/platform/IDevice.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using Json = StateSnapshot::Json;

// Vectors are written as arrays, so a pointer reaches x with /0 and y with /1.
Json Vec2(engine::Vector2 v) { return Json::array({StateSnapshot::Round(v.x), StateSnapshot::Round(v.y)}); }

Json Vec3(engine::Vector3 v)
{
    return Json::array({StateSnapshot::Round(v.x), StateSnapshot::Round(v.y), StateSnapshot::Round(v.z)});
}

Json RectJson(const engine::Rect& r)
{
    // In the order x, y, width, height: the last two are sizes, not the far corner.
    return Json::array({StateSnapshot::Round(r.x), StateSnapshot::Round(r.y), StateSnapshot::Round(r.width),
        StateSnapshot::Round(r.height)});
}

// A new state needs its case here; until then it is reported as "Unknown".
const char* StateName(GameState state)
{
    switch (state) {
    case GameState::Initializing: return "Initializing";
    case GameState::Running: return "Running";
    case GameState::GameOver: return "GameOver";
    }
    return "Unknown";
}

// The interface part of an object: where it is drawn and what it shows.
void AddInterface(Json& out, engine::SceneObject& object, engine::RectTransform& rect)
{
    Json ui = Json::object();
    ui["screenRect"] = RectJson(rect.ScreenRect());
    // The opacity that comes from the canvas groups times the graphic's own: 0.5 and 0.8 give 0.4.
    float alpha = engine::CanvasGroup::EffectFor(object).Alpha;
    if (const auto* graphic = object.GetComponent<engine::Graphic>()) alpha *= graphic->Alpha();
    ui["alpha"] = StateSnapshot::Round(alpha);
    // A key appears only if the object has the component. An image without a sprite gives null,
    // which a script can tell from an object that has no image at all.
    if (const auto* image = object.GetComponent<engine::Image>()) {
        ui["sprite"] = image->GetSprite() ? Json(image->SpriteName()) : Json(nullptr);
    }
    if (const auto* text = object.GetComponent<engine::TextGraphic>()) ui["text"] = text->Text();
    if (const auto* button = object.GetComponent<engine::Button>()) ui["interactable"] = button->IsInteractable();
    out["ui"] = std::move(ui);
}

// Used both for the full list and for a single object asked for by pointer, so the two cannot
// drift apart. Scale and rotation are the local ones, relative to the parent.
Json ObjectJson(engine::SceneObject& object)
{
    Json entry = Json::object();
    entry["activeSelf"] = object.ActiveSelf();
    entry["activeInHierarchy"] = object.ActiveInHierarchy();
    const engine::Transform& transform = object.Transform();
    entry["position"] = Vec3(transform.Position());
    entry["localScale"] = Vec3(transform.LocalScale());
    entry["rotation"] = StateSnapshot::Round(transform.LocalRotation());
    if (auto* rect = object.GetComponent<engine::RectTransform>()) AddInterface(entry, object, *rect);
    if (const auto* renderer = object.GetComponent<engine::SpriteRenderer>()) {
        Json sprite = Json::object();
        sprite["sprite"] = renderer->GetSprite() ? Json(renderer->GetSprite()->Name()) : Json(nullptr);
        sprite["sortingOrder"] = renderer->SortingOrder();
        sprite["shown"] = renderer->IsShown();
        entry["renderer"] = std::move(sprite);
    }
    return entry;
}

void AddObject(Json& objects, std::map<std::string, int>& seen, engine::SceneObject& object)
{
    std::string key = StateSnapshot::PathOf(object);
    // The first object at a path keeps the plain path, the second gets " #2", the third " #3".
    // Children are counted by their own path: if two objects "A" each have a child "B", these are
    // "A/B" and "A/B #2", not "A #2/B".
    if (const int count = ++seen[key]; count > 1) key += " #" + std::to_string(count);
    // Assignment replaces an entry with the same key, as happens when an object is really named
    // like a numbered one.
    objects[key] = ObjectJson(object);
    for (engine::SceneObject* child : object.Children()) AddObject(objects, seen, *child);
}

// The order of the scenes decides which of two equal paths is numbered first, so the full list and
// the finder both take it from here.
std::vector<engine::Scene*> ListedScenes(engine::Engine& engine)
{
    return {&engine.Scenes().ActiveScene(), &engine.Scenes().PersistentScene()};
}

Json Objects(engine::Engine& engine)
{
    Json objects = Json::object();
    // One count for both scenes, so a persistent object whose path also exists in the active scene
    // gets the higher number.
    std::map<std::string, int> seen;
    for (engine::Scene* scene : ListedScenes(engine)) {
        for (engine::SceneObject* root : scene->RootObjects()) AddObject(objects, seen, *root);
    }
    return objects;
}

// Finds the object the whole "objects" section lists under one key, walking down only the
// objects whose path leads to it. A key is an object's path the first time the path is met and
// the path with " #n" the n-th time, so "A #2" may be the second "A" as well as an object really
// named "A #2"; where both exist the section keeps the later one written, and so does this.
class KeyedObjectFinder {
public:
    explicit KeyedObjectFinder(const std::string& key)
    {
        // The key as it stands, for the first object with that path. A numbered reading may be
        // added below.
        _wanted.push_back({key, 1});
        const std::size_t mark = key.rfind(" #");
        if (mark == std::string::npos) return;
        // For "A/B #3" the mark is at 3 and the digits are "3", which adds the third object at
        // "A/B".
        const std::string digits = key.substr(mark + 2);
        // Only the form the numbering writes: 2 or more, no leading zero, well within an int.
        if (digits.empty() || digits.size() > 9 || digits.front() == '0') return;
        if (!std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return;
        // A count of 1 is left out because the numbering starts at 2. Nine digits at most fit an
        // int, so stoi cannot overflow.
        if (const int count = std::stoi(digits); count >= 2) _wanted.push_back({key.substr(0, mark), count});
    }

    // Use a finder for one search: the counts in _wanted go on from where the last walk left them.
    // The walk does not stop at the first match, because a later one must win, as it does in the
    // full list.
    engine::SceneObject* Find(engine::Engine& engine)
    {
        for (engine::Scene* scene : ListedScenes(engine)) {
            // Paths are put together from names here and not asked of PathOf, so both have to
            // write the same form, names joined by "/" from the root down.
            for (engine::SceneObject* root : scene->RootObjects()) Visit(*root, root->Name());
        }
        return _found;
    }

private:
    // One reading of the key: the path, which of the objects at that path is meant, and how many
    // have been met so far.
    struct Wanted {
        std::string Path;
        int Occurrence;
        int Seen = 0;
    };

    // Visits an object before its children and the children in order, like AddObject; another
    // order would number equal paths differently.
    void Visit(engine::SceneObject& object, const std::string& path)
    {
        bool leadsOn = false;
        for (Wanted& wanted : _wanted) {
            // Seen goes up only when the path matches, since && stops before the increment
            // otherwise. Both readings are tested on every visited object.
            if (wanted.Path == path && ++wanted.Seen == wanted.Occurrence) _found = &object;
            // An object leads on if a wanted path continues below it: "A" leads to "A/B", but not
            // to "AB", where the next character is no "/".
            leadsOn = leadsOn || (wanted.Path.size() > path.size() && wanted.Path.compare(0, path.size(), path) == 0
                                     && wanted.Path[path.size()] == '/');
        }
        // Leaves out the whole branch, which saves building the paths of objects that cannot
        // match.
        if (!leadsOn) return;
        for (engine::SceneObject* child : object.Children()) Visit(*child, path + "/" + child->Name());
    }

    std::vector<Wanted> _wanted;
    engine::SceneObject* _found = nullptr;
};

Json CameraJson()
{
    const engine::Camera* camera = engine::Camera::Main();
    // Without a main camera the section is null and not an object with made-up values.
    if (!camera) return nullptr;
    Json out = Json::object();
    out["orthographicSize"] = StateSnapshot::Round(camera->OrthographicSize());
    out["position"] = Vec3(camera->Owner().Transform().Position());
    return out;
}

// Where a piece belongs in the world: the snap preview's place plus the piece's target turned by
// the punch's rotation, as the snapping test places it.
engine::Vector3 TargetOf(const Game& game, const PuzzlePiece& piece)
{
    // A piece without its config reports a target of (0, 0, 0), before the punch is asked for its
    // place.
    if (!piece.PuzzlePieceConfig) return {};
    const engine::Vector2 turned =
        engine::math::Rotate(game.Punch.GetPieceTargetPosition(piece).XY(),
            static_cast<float>(game.Punch.CorrectRotation));
    engine::Vector3 origin{};
    if (const SnapPreview* preview = game.SnapPreview.Get()) origin = preview->Owner().Transform().Position();
    return origin + engine::Vector3(turned, 0.0f);
}

// Whether a piece's whole image, as it lies and turns, is inside the screen (half a pixel's
// leeway for rounding).
bool LiesOnScreen(const PuzzlePiece& piece, const engine::Camera& camera)
{
    const engine::Sprite* sprite = piece.Sprite();
    // Without a usable sprite there is no size to test, so the piece counts as on screen; this
    // also keeps a zero out of the divisions below.
    if (!sprite || sprite->PixelsPerUnit() <= 0.0f) return true;
    // Pixels to world units: 200 pixels at 100 per unit are 2 units wide, and with a pivot of 0.5
    // the left edge lies at -1.
    const float w = sprite->Rect().Width / sprite->PixelsPerUnit();
    const float h = sprite->Rect().Height / sprite->PixelsPerUnit();
    const float left = -sprite->Pivot().X * w;
    const float bottom = -sprite->Pivot().Y * h;
    const float width = float(camera.PixelWidth());
    const float height = float(camera.PixelHeight());
    // Four corners are enough: the screen is a rectangle, so an image whose corners are all inside
    // lies inside entirely, however it is turned.
    for (const engine::Vector2 corner : {engine::Vector2{left, bottom}, engine::Vector2{left + w, bottom},
             engine::Vector2{left, bottom + h}, engine::Vector2{left + w, bottom + h}}) {
        const engine::Vector3 world = piece.Owner().Transform().TransformPoint({corner.x, corner.y, 0.0f});
        const engine::Vector2 screen = camera.WorldToScreenPoint(world);
        if (screen.x < -0.5f || screen.y < -0.5f || screen.x > width + 0.5f || screen.y > height + 0.5f) return false;
    }
    return true;
}

// The play state; the pieces' list and counts only when withPieces (they take the most time).
Json GameJson(bool withPieces)
{
    // The setup is static and therefore reported even when no game exists; present and playing
    // tell a missing game from one whose object is switched off.
    Json out = Json::object();
    Json setup = Json::object();
    setup["punch"] = Game::Setup.PunchID;
    setup["edition"] = Game::Setup.Edition;
    setup["motif"] = Game::Setup.Motif;
    Game* game = Game::Instance();
    out["present"] = game != nullptr;
    out["playing"] = game != nullptr && game->Owner().ActiveSelf();
    out["setup"] = std::move(setup);
    if (!game) return out;

    out["initialZoom"] = StateSnapshot::Round(game->InitialZoom());
    out["endZoom"] = StateSnapshot::Round(game->EndZoom());
    // Without a controller the state is null and the sorting and idle values are left out.
    if (const GameInputController* controller = game->GameInputController.Get()) {
        out["state"] = StateName(controller->State());
        out["currentSortingOrder"] = controller->CurrentSortingOrder();
        out["currentSnappedSortingOrder"] = controller->CurrentSnappedSortingOrder();
        out["idleTime"] = StateSnapshot::Round(controller->IdleTime());
    } else {
        out["state"] = nullptr;
    }
    if (!withPieces) return out;

    const engine::Camera* camera = engine::Camera::Main();
    // A copy, so that removing and sorting below do not disturb the game's own list.
    std::vector<PuzzlePiece*> pieces = game->PuzzlePieces;
    // Empty entries must go before the sort, whose comparison follows both pointers.
    pieces.erase(std::remove(pieces.begin(), pieces.end(), nullptr), pieces.end());
    // Grid order (row, then column), so the listing does not follow the layouter's shuffles.
    std::stable_sort(pieces.begin(), pieces.end(),
        [](const PuzzlePiece* a, const PuzzlePiece* b) { return a->Y != b->Y ? a->Y < b->Y : a->X < b->X; });
    Json list = Json::object();
    int snapped = 0;
    int offScreen = 0;
    for (PuzzlePiece* piece : pieces) {
        Json p = Json::object();
        const engine::Vector3 position = piece->Owner().Transform().Position();
        const engine::Vector3 target = TargetOf(*game, *piece);
        p["x"] = piece->X;
        p["y"] = piece->Y;
        p["position"] = Vec3(position);
        p["rotation"] = StateSnapshot::Round(piece->Owner().Transform().LocalRotation());
        p["renderState"] = ToString(piece->RenderState());
        p["sortingOrder"] = piece->SortingOrder();
        p["pickup"] = piece->IsPickupEnabled();
        p["held"] = piece->CurrentFinger.has_value();
        p["target"] = Vec3(target);
        if (camera) p["screen"] = Vec2(camera->WorldToScreenPoint(position));
        // Without a camera nothing can be measured, so the piece counts as on screen and has no
        // "screen" key.
        const bool onScreen = camera == nullptr || LiesOnScreen(*piece, *camera);
        p["onScreen"] = onScreen;
        if (!onScreen) ++offScreen;
        // Locked is read from the pick-up being off, the same test that makes a script's place or
        // grab refuse the piece.
        if (!piece->IsPickupEnabled()) ++snapped;
        // Keyed by object name, the name that ScriptRunner::FindPiece accepts too.
        list[piece->Owner().Name()] = std::move(p);
    }
    out["pieceCount"] = static_cast<int>(pieces.size());
    out["lockedCount"] = snapped;
    out["offScreenCount"] = offScreen;
    out["pieces"] = std::move(list);
    return out;
}

Json MusicJson()
{
    Json out = Json::object();
    const engine::AudioSource* music = AudioPlayer::MusicSource();
    // No music source and a source without a clip both give null here; "playing" and "loop" are
    // then read from the source if there is one and are false if not.
    out["clip"] = music && music->Clip() ? Json(music->Clip()->Name()) : Json(nullptr);
    out["playing"] = music != nullptr && music->IsPlaying();
    // Before a source exists the player's own mute setting stands in for it.
    out["muted"] = music != nullptr ? music->Mute() : AudioPlayer::MuteMusic();
    out["loop"] = music != nullptr && music->Loop();
    return out;
}

// Lists what the mixer has logged, in the log's order and without the music, which has its own
// section. Without a mixer the list is empty.
Json EffectsJson(engine::Engine& engine)
{
    Json out = Json::array();
    const engine::Mixer* mixer = engine.Service<engine::Mixer>();
    if (!mixer) return out;
    for (const engine::Mixer::PlayRecord& record : mixer->PlayLog()) {
        if (record.Source == AudioPlayer::MUSIC_SOURCE_NAME) continue;
        Json e = Json::object();
        e["clip"] = record.Clip;
        e["gameTime"] = StateSnapshot::Round(record.GameTime);
        out.push_back(std::move(e));
    }
    return out;
}

Json PreferencesJson()
{
    Json out = Json::object();
    for (const engine::PreferenceEntry& entry : engine::Preferences::Instance().Entries()) {
        switch (entry.Type) {
        case engine::PreferenceType::Int:
            // Read through the typed getter so that the snapshot holds a number a script can
            // compare, not its stored text.
            out[entry.Key] = engine::Preferences::Instance().GetInt(entry.Key);
            break;
        case engine::PreferenceType::Float:
            out[entry.Key] = StateSnapshot::Round(engine::Preferences::Instance().GetFloat(entry.Key));
            break;
        case engine::PreferenceType::String:
            out[entry.Key] = entry.Value;
            break;
        }
    }
    return out;
}

// Games in progress keyed "<motif>_<punch>", pieces keyed "<column>x<row>".
// The own photos, and the photo panel's adding: whether a step is under way, and where the
// grown-up has placed the frame while it is shown.
Json PhotosJson()
{
    const OwnPhotos& photos = OwnPhotos::Instance();
    Json out{{"count", photos.Ids().size()}, {"ids", photos.Ids()}, {"busy", photos.IsBusy()}};
    MainMenu* menu = MainMenu::Instance();
    // Menu, panel and crop view may each be missing, so every step of this chain passes a null on.
    const PhotoPanelView* panel = menu ? menu->PhotoPanelView.Get() : nullptr;
    const PhotoCropView* crop = panel ? panel->Crop() : nullptr;
    out["cropping"] = panel && panel->IsCropping();
    // The key is there only while the frame is being placed, so a script can wait for it to
    // appear.
    if (crop && panel->IsCropping()) out["crop"] = Vec2({crop->Crop().CentreX, crop->Crop().CentreY});
    return out;
}

Json SavedGamesJson()
{
    const SavedGames& store = SavedGames::Instance();
    Json games = Json::object();
    for (const SavedGame& game : store.All()) {
        Json pieces = Json::object();
        for (const SavedPiece& piece : game.Pieces) {
            Json p = Json::object();
            p["position"] = Vec2({piece.PositionX, piece.PositionY});
            p["rotation"] = piece.Rotation;
            p["locked"] = piece.Locked;
            p["sortingOrder"] = piece.SortingOrder;
            // The same "1x0" form that names a piece in a script, column first.
            pieces[std::to_string(piece.X) + "x" + std::to_string(piece.Y)] = std::move(p);
        }
        Json g = Json::object();
        g["motif"] = game.Motif;
        g["punch"] = game.Punch;
        g["edition"] = game.Edition;
        g["playZoom"] = StateSnapshot::Round(game.PlayZoom);
        g["sortingOrder"] = game.SortingOrder;
        g["snappedSortingOrder"] = game.SnappedSortingOrder;
        g["pieceMoved"] = game.PieceMoved;
        g["lockedCount"] = game.LockedCount();
        g["pieces"] = std::move(pieces);
        // Motif and punch make the key, and a later game with the same pair replaces the earlier
        // one. The edition is not part of the key.
        games[game.Motif + "_" + game.Punch] = std::move(g);
    }
    Json out = Json::object();
    // Counts the entries in the section, that is, the different keys.
    out["count"] = games.size();
    out["saves"] = store.Saves();
    out["games"] = std::move(games);
    return out;
}

Json LifecycleJson(engine::Engine& engine)
{
    Json out = Json::object();
    out["background"] = AppLifecycle::InBackground();
    out["drawingPaused"] = engine.DrawingPaused();
    out["drawnFrames"] = engine.DrawnFrames();
    const engine::Mixer* mixer = engine.Service<engine::Mixer>();
    // A missing mixer reports sound as not paused, and a missing render system reports 0 uploads
    // below.
    out["soundPaused"] = mixer != nullptr && mixer->Paused();
    const engine::RenderSystem* render = engine.Service<engine::RenderSystem>();
    out["textureReuploads"] = render ? render->TextureReuploads() : 0;
    return out;
}

Json LanguageJson()
{
    // The manager is made by the main scene; asking for it earlier would load the table before
    // the game does, so the splash reports none.
    if (!App::Instance()) return nullptr;
    return Kestrune::Internationalization::InternationalizationManager::Instance().Language();
}

Json LogJson()
{
    // An array in the order of the log, so a script can address a line by its index.
    Json out = Json::array();
    for (const engine::LogEntry& entry : engine::Log::Entries()) {
        Json line = Json::object();
        line["level"] = engine::Log::LevelName(entry.Level);
        line["text"] = entry.Text;
        line["gameTime"] = StateSnapshot::Round(entry.GameTime);
        out.push_back(std::move(line));
    }
    return out;
}

Json ScreenJson(engine::Engine& engine)
{
    engine::IDevice& device = engine.Device();
    Json out = Json::object();
    out["width"] = device.ScreenWidth();
    out["height"] = device.ScreenHeight();
    out["dpi"] = StateSnapshot::Round(device.Dpi());
    out["safeArea"] = RectJson(device.SafeArea());
    return out;
}

} // namespace

// Has to name the same sections as Build, in the same order: a new section needs an entry here and
// a line there. The list is made once, at the first call.
const std::vector<std::string>& StateSnapshot::Sections()
{
    static const std::vector<std::string> sections{"frame", "gameTime", "realTime", "scene", "screen", "objects",
        "camera", "game", "interactionBlock", "music", "effects", "preferences", "savedGames", "photos", "lifecycle", "language", "log", "openedUrls",
        "quitRequested"};
    return sections;
}

// An empty section name builds everything; an unknown one gives an empty object, in which a
// pointer finds nothing. The functions behind unwanted sections are not called at all.
StateSnapshot::Json StateSnapshot::Build(engine::Engine& engine, const Context& context, std::string_view onlySection)
{
    Json out = Json::object();
    auto wanted = [&](std::string_view name) { return onlySection.empty() || onlySection == name; };
    const engine::Clock& clock = engine.Time();
    if (wanted("frame")) out["frame"] = clock.FrameCount();
    if (wanted("gameTime")) out["gameTime"] = Round(clock.GameTime());
    if (wanted("realTime")) out["realTime"] = Round(clock.RealTime());
    if (wanted("scene")) out["scene"] = engine.Scenes().ActiveScene().Name();
    if (wanted("screen")) out["screen"] = ScreenJson(engine);
    if (wanted("objects")) out["objects"] = Objects(engine);
    if (wanted("camera")) out["camera"] = CameraJson();
    if (wanted("game")) out["game"] = GameJson(true);
    if (wanted("interactionBlock")) out["interactionBlock"] = InteractionSpacer::Blocked();
    if (wanted("music")) out["music"] = MusicJson();
    if (wanted("effects")) out["effects"] = EffectsJson(engine);
    if (wanted("preferences")) out["preferences"] = PreferencesJson();
    if (wanted("savedGames")) out["savedGames"] = SavedGamesJson();
    if (wanted("photos")) out["photos"] = PhotosJson();
    if (wanted("lifecycle")) out["lifecycle"] = LifecycleJson(engine);
    if (wanted("language")) out["language"] = LanguageJson();
    if (wanted("log")) out["log"] = LogJson();
    // The platform may have no record of opened addresses; the section is then an empty list, so
    // its type stays the same.
    if (wanted("openedUrls")) out["openedUrls"] = context.OpenedUrls ? Json(*context.OpenedUrls) : Json::array();
    if (wanted("quitRequested")) out["quitRequested"] = engine.Device().QuitRequested();
    return out;
}

// Builds as little as the pointer allows: "/game/state" makes the game section without its pieces,
// "/objects/A" makes one object, and "/music/clip" makes the whole music section, as sections
// other than these two are not divided.
StateSnapshot::Json StateSnapshot::BuildFor(engine::Engine& engine, const Context& context, const std::string& pointer)
{
    if (pointer.empty()) return Build(engine, context);
    // A pointer not starting with "/" names nothing.
    if (pointer.front() != '/') return Json::object();
    const std::vector<std::string> tokens = Script::PointerTokens(pointer);
    // Taking the front relies on a pointer that begins with "/" having at least one token.
    const std::string& section = tokens.front();
    // Every section has a name (the empty one would build them all).
    if (section.empty()) return Json::object();
    if (tokens.size() < 2) return Build(engine, context, section);
    Json out = Json::object();
    if (section == "objects") {
        Json objects = Json::object();
        // If no object has this key, "objects" stays empty and the caller finds no value, just as
        // it would in the full list.
        if (engine::SceneObject* object = KeyedObjectFinder(tokens[1]).Find(engine)) objects[tokens[1]] = ObjectJson(*object);
        out["objects"] = std::move(objects);
        return out;
    }
    if (section == "game") {
        // These are the keys GameJson writes only when asked for pieces. A new key of that kind
        // must be added here too, or a pointer to it would find nothing.
        static const std::vector<std::string> fromPieces{"pieces", "pieceCount", "lockedCount", "offScreenCount"};
        out["game"] = GameJson(std::find(fromPieces.begin(), fromPieces.end(), tokens[1]) != fromPieces.end());
        return out;
    }
    return Build(engine, context, section);
}

std::string StateSnapshot::ToText(const Json& snapshot)
{
    // Text from outside files (a localisation table, a file name in a log line) may hold bytes
    // that are not UTF-8; each such byte is written as U+FFFD, so the dump stays valid JSON.
    return snapshot.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The one source of object paths for the snapshot's keys and for the names clicks and drags look
// up, so a path copied from a dump works in a script.
std::string StateSnapshot::PathOf(engine::SceneObject& object)
{
    return Kestrune::SceneObjectUtils::GetTransformHierarchyString(object);
}

double StateSnapshot::Round(double value)
{
    // Infinity and NaN pass through unrounded; the JSON writer prints them as null.
    if (!std::isfinite(value)) return value;
    // Four decimals: 1.23456 becomes 1.2346. Tiny differences in floating point therefore do not
    // show up in dumps or comparisons unless they cross a rounding border.
    const double rounded = std::round(value * 10000.0) / 10000.0;
    // No "-0" in the text.
    return rounded == 0.0 ? 0.0 : rounded;
}
