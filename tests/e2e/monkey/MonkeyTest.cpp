#include "tests/e2e/game/AppWorld.h"

#include "game/app/AudioPlayer.h"
#include "game/app/PersistenceManager.h"
#include "game/board/PuzzlePiece.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/MouseTouchInputController.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SelectPunchItem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Set from the command line by main. The stream depends on every button the menus show, but most
// taps follow the way into a game and the monkey mostly waits while one starts, so any seed's short
// run plays, whatever the menus hold besides.
long long g_events = 100'000;
std::uint32_t g_seed = 20261223;

constexpr int MAX_FINGERS = 10;
// A frame that takes longer than this in real time counts as hung (the start of the main scene,
// which decodes every sound, takes seconds in a sanitizer build).
constexpr double HUNG_FRAME_SECONDS = 60.0;
// No transition blocks the interface this long.
constexpr double LONGEST_BLOCK_SECONDS = 30.0;

// The screens the monkey plays on, in turn after each end of the application.
struct Screen {
    int width;
    int height;
    float dpi;
};
constexpr Screen SCREENS[] = {{1920, 1080, 160.0f}, {2400, 1080, 400.0f}, {2048, 1536, 264.0f}, {1280, 800, 160.0f}};

// One monkey: the application, the random stream and the bookkeeping of what must hold.
class Monkey {
public:
    explicit Monkey(std::uint32_t seed) : _random(seed) { Start(); }

    long long Events() const { return _events; }
    int Starts() const { return _starts; }
    int Stars() const { return _starsSeen; }
    int PiecesPlaced() const { return _placed; }

    // One random step: some input, then frames; false (with a failure recorded) when a check broke.
    bool Step()
    {
        if (_app->Ended()) Start();
        const int kind = Pick(100);
        Game* game = Game::Instance();
        const bool shown = game && game->Owner().ActiveSelf() && game->GameInputController;
        const GameState state = shown ? game->GameInputController->State() : GameState::Initializing;
        const bool running = shown && state == GameState::Running;
        // A game that is still starting is mostly waited for, so that the run gets to play.
        if (shown && state == GameState::Initializing && kind < 75) return Frames(1 + Pick(30));
        if (running && kind < 75) {
            const int aim = Pick(100);
            return DragPiece(aim < 60 ? Aim::Home : aim < 85 ? Aim::NearHome : Aim::Anywhere);
        }
        if (kind < 55) return TapButton();
        if (kind < 70) return Tap(RandomPoint());
        if (kind < 80) return ManyFingers();
        if (kind < 85) return BackKey();
        return Frames(1 + Pick(90));
    }

private:
    // Where a dragged piece is let go: on its home, a little beside it (the edge of the snap), or
    // anywhere, even off the screen.
    enum class Aim { Home, NearHome, Anywhere };

    void Start()
    {
        _app.reset();
        const Screen& s = SCREENS[_starts % std::size(SCREENS)];
        _app = std::make_unique<e2e::AppWorld>(s.width, s.height, s.dpi);
        MouseTouchInputController::SetUseTouchesOverride(true);
        _fingers.clear();
        _locked.clear();
        _stars.clear();
        _blockedSince = -1.0;
        ++_starts;
    }

    int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(_random); }
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(_random); }
    engine::Vector2 ScreenSize() const
    {
        return {float(_app->world.Device().Width), float(_app->world.Device().Height)};
    }
    engine::Vector2 RandomPoint()
    {
        const engine::Vector2 s = ScreenSize();
        return {Uniform(0.0f, s.x - 1.0f), Uniform(0.0f, s.y - 1.0f)};
    }
    int FreeFinger() const
    {
        for (int f = 0; f < MAX_FINGERS; ++f) {
            if (!_fingers.count(f)) return f;
        }
        return -1;
    }

    void Down(int finger, engine::Vector2 p)
    {
        _fingers[finger] = p;
        _app->Queue([=](engine::Input& in) { in.PointerDown(finger, p); });
        ++_events;
    }
    void Move(int finger, engine::Vector2 p)
    {
        _fingers[finger] = p;
        _app->Queue([=](engine::Input& in) { in.PointerMove(finger, p); });
        ++_events;
    }
    void Up(int finger)
    {
        const engine::Vector2 p = _fingers[finger];
        _fingers.erase(finger);
        _app->Queue([=](engine::Input& in) { in.PointerUp(finger, p); });
        ++_events;
    }

    bool Frames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            if (_app->Ended()) return true;
            const auto start = std::chrono::steady_clock::now();
            try {
                _app->Step();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "a frame threw: " << e.what();
                return false;
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (took.count() > HUNG_FRAME_SECONDS) {
                ADD_FAILURE() << "a frame took " << took.count() << " s";
                return false;
            }
            if (!Check()) return false;
        }
        return true;
    }

    bool Tap(engine::Vector2 p)
    {
        const int finger = FreeFinger();
        if (finger < 0) return Frames(1);
        Down(finger, p);
        if (!Frames(1 + Pick(3))) return false;
        Up(finger);
        return Frames(1);
    }

    template <class T>
    std::vector<T*> Shown()
    {
        std::vector<T*> found;
        for (engine::Scene* scene : {&_app->world.Scene(), &_app->world.Scenes().PersistentScene()}) {
            for (engine::SceneObject* root : scene->RootObjects()) {
                for (T* t : root->template GetComponentsInChildren<T>()) found.push_back(t);
            }
        }
        return found;
    }

    // A tap on a button that is shown: the way deep into the menus and the games. Three taps in
    // four take the next step into a game at the furthest one shown (on a picture's page a cut
    // or play, else a picture, else an edition), so the run reaches play however many other
    // buttons the menus show; the rest take any button, and random taps and fingers reach the
    // other menus.
    bool TapButton()
    {
        const std::vector<engine::Button*> buttons = Shown<engine::Button>();
        if (buttons.empty()) return Tap(RandomPoint());
        if (Pick(4) < 3) {
            if (const engine::RectTransform* step = NextStepToPlay(buttons)) return TapInside(*step);
        }
        const engine::Button* button = buttons[static_cast<std::size_t>(Pick(static_cast<int>(buttons.size())))];
        return TapInside(*button->Owner().GetComponent<engine::RectTransform>());
    }

    const engine::RectTransform* NextStepToPlay(const std::vector<engine::Button*>& buttons)
    {
        std::vector<const engine::RectTransform*> play, pictures, editions, cuts;
        for (const engine::Button* b : buttons) {
            const engine::RectTransform* rect = b->Owner().GetComponent<engine::RectTransform>();
            if (!b->IsInteractable() || !OnScreen(rect)) continue;
            const std::string& name = b->Owner().Name();
            if (name == "PlayButton") {
                play.push_back(rect);
            } else if (name.rfind("Thumbnail", 0) == 0) {
                pictures.push_back(rect);
            } else if (name.rfind("PlayButton", 0) == 0) {
                editions.push_back(rect);
            }
        }
        for (const SelectPunchItem* item : Shown<SelectPunchItem>()) {
            const engine::RectTransform* rect = item->Owner().GetComponent<engine::RectTransform>();
            if (OnScreen(rect)) cuts.push_back(rect);
        }
        // On the picture's page a cut is chosen now and then before play.
        if (!cuts.empty() && (play.empty() || Pick(3) == 0)) return cuts[static_cast<std::size_t>(Pick(int(cuts.size())))];
        for (const auto* step : {&play, &pictures, &editions}) {
            if (!step->empty()) return (*step)[static_cast<std::size_t>(Pick(int(step->size())))];
        }
        return nullptr;
    }

    bool OnScreen(const engine::RectTransform* rect) const
    {
        if (!rect) return false;
        const engine::Rect r = rect->ScreenRect();
        const engine::Vector2 s = ScreenSize();
        const float x = r.x + 0.5f * r.width;
        const float y = r.y + 0.5f * r.height;
        return x >= 0.0f && y >= 0.0f && x < s.x && y < s.y;
    }

    bool TapInside(const engine::RectTransform& rect)
    {
        const engine::Rect r = rect.ScreenRect();
        return Tap({r.x + Uniform(0.2f, 0.8f) * r.width, r.y + Uniform(0.2f, 0.8f) * r.height});
    }

    // A finger on a free piece, dragged to where the aim says, and lifted.
    bool DragPiece(Aim aim)
    {
        Game* game = Game::Instance();
        std::vector<PuzzlePiece*> free;
        for (PuzzlePiece* p : game->PuzzlePieces) {
            if (p && p->IsPickupEnabled() && !p->CurrentFinger) free.push_back(p);
        }
        const int finger = FreeFinger();
        if (free.empty() || finger < 0) return Frames(1);
        PuzzlePiece* piece = free[static_cast<std::size_t>(Pick(static_cast<int>(free.size())))];
        engine::Vector2 grip;
        if (!ScriptRunner::FindGrip(_app->Engine(), *piece, grip)) return Tap(RandomPoint());
        engine::Camera* camera = engine::Camera::Main();
        const engine::Ref<PuzzlePiece> ref(piece);
        engine::Vector2 end;
        if (aim != Aim::Anywhere) {
            const engine::Vector3 offset = ScriptRunner::TargetOf(*piece) - piece->Owner().Transform().Position();
            end = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(grip) + offset);
            if (aim == Aim::NearHome) {
                const float reach = 0.04f * std::min(ScreenSize().x, ScreenSize().y);
                end = {end.x + Uniform(-reach, reach), end.y + Uniform(-reach, reach)};
            }
        } else {
            const engine::Vector2 s = ScreenSize();
            end = {Uniform(-0.2f * s.x, 1.2f * s.x), Uniform(-0.2f * s.y, 1.2f * s.y)};
        }
        Down(finger, grip);
        if (!Frames(1)) return false;
        const int steps = 1 + Pick(8);
        for (int i = 1; i <= steps; ++i) {
            const float k = float(i) / float(steps);
            Move(finger, {grip.x + (end.x - grip.x) * k, grip.y + (end.y - grip.y) * k});
            if (!Frames(1)) return false;
        }
        Up(finger);
        if (!Frames(1)) return false;
        if (PuzzlePiece* p = ref.Get(); p && !p->IsPickupEnabled()) ++_placed;
        return true;
    }

    // Up to ten fingers at once: down together, wandering, lifted in a random order.
    bool ManyFingers()
    {
        const int count = 2 + Pick(MAX_FINGERS - 1);
        std::vector<int> mine;
        for (int i = 0; i < count; ++i) {
            const int f = FreeFinger();
            if (f < 0) break;
            Down(f, RandomPoint());
            mine.push_back(f);
        }
        if (!Frames(1)) return false;
        const int moves = Pick(6);
        for (int m = 0; m < moves; ++m) {
            for (int f : mine) {
                const engine::Vector2 p = _fingers[f];
                Move(f, {p.x + Uniform(-150.0f, 150.0f), p.y + Uniform(-150.0f, 150.0f)});
            }
            if (!Frames(1)) return false;
        }
        std::shuffle(mine.begin(), mine.end(), _random);
        for (int f : mine) {
            Up(f);
            if (Pick(2) == 0 && !Frames(1)) return false;
        }
        return Frames(1);
    }

    bool BackKey()
    {
        _app->Queue([](engine::Input& in) { in.BackKeyEvent(true); });
        ++_events;
        if (!Frames(1 + Pick(2))) return false;
        _app->Queue([](engine::Input& in) { in.BackKeyEvent(false); });
        ++_events;
        return Frames(1);
    }

    // What must hold after every frame.
    bool Check()
    {
        if (engine::Log::Count(engine::LogLevel::Error) != 0) {
            std::string last;
            for (const engine::LogEntry& e : engine::Log::Entries()) {
                if (e.Level == engine::LogLevel::Error) last = e.Text;
            }
            ADD_FAILURE() << "the log holds an error: " << last;
            return false;
        }
        const double now = _app->world.Clock().GameTime();
        if (InteractionSpacer::Blocked()) {
            if (_blockedSince < 0.0) _blockedSince = now;
            if (now - _blockedSince > LONGEST_BLOCK_SECONDS) {
                ADD_FAILURE() << "the interface has been blocked for " << now - _blockedSince << " s";
                return false;
            }
        } else {
            _blockedSince = -1.0;
        }
        return CheckPieces() && CheckStars() && CheckMusic();
    }

    // In the menus (the main menu shown, no game on the screen) with the toggle on, music plays.
    bool CheckMusic()
    {
        const MainMenu* menu = MainMenu::Instance();
        const Game* game = Game::Instance();
        const bool inMenus = menu && menu->Owner().ActiveInHierarchy() && !(game && game->Owner().ActiveSelf());
        if (!inMenus || AudioPlayer::MuteMusic()) return true;
        const engine::AudioSource* music = AudioPlayer::MusicSource();
        if (music && music->IsPlaying()) return true;
        ADD_FAILURE() << "the menus are shown with the music on, but no music plays (clip "
                      << (music && music->Clip() ? music->Clip()->Name() : std::string("none")) << ")";
        return false;
    }

    bool CheckPieces()
    {
        Game* game = Game::Instance();
        const bool running = game && game->Owner().ActiveSelf() && game->GameInputController
                             && game->GameInputController->State() == GameState::Running;
        if (!running) {
            _locked.clear();
            return true;
        }
        engine::Camera* camera = engine::Camera::Main();
        const engine::Vector3 centre = camera->Owner().Transform().Position();
        const engine::Vector2 half = camera->HalfExtents();
        for (PuzzlePiece* piece : game->PuzzlePieces) {
            const engine::Vector3 p = piece->Owner().Transform().Position();
            const std::string& name = piece->Owner().Name();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                ADD_FAILURE() << name << " is at a position that is no number";
                return false;
            }
            constexpr float EDGE = 1e-3f;
            if (std::fabs(p.x - centre.x) > half.x + EDGE || std::fabs(p.y - centre.y) > half.y + EDGE) {
                ADD_FAILURE() << name << " left the view: (" << p.x << ", " << p.y << ") outside half extents (" << half.x
                              << ", " << half.y << ")";
                return false;
            }
            // Once home (its glide over), a piece stays where it is for the rest of the game.
            const bool home = !piece->IsPickupEnabled() && !piece->TweenMoveTarget();
            auto it = _locked.find(name);
            if (it == _locked.end()) {
                if (home) _locked[name] = p;
            } else if (std::fabs(it->second.x - p.x) > 1e-5f || std::fabs(it->second.y - p.y) > 1e-5f) {
                ADD_FAILURE() << name << " moved after it snapped: (" << it->second.x << ", " << it->second.y << ") to ("
                              << p.x << ", " << p.y << ")";
                return false;
            }
        }
        return true;
    }

    bool CheckStars()
    {
        std::set<std::string> stars;
        for (const engine::PreferenceEntry& e : engine::Preferences::Instance().Entries()) {
            if (e.Key.rfind(PersistenceManager::STAR_KEY_PREFIX, 0) == 0) stars.insert(e.Key);
        }
        for (const std::string& key : stars) {
            if (_stars.count(key)) continue;
            Game* game = Game::Instance();
            bool finished = game && game->GameInputController && game->GameInputController->State() == GameState::GameOver
                            && !game->PuzzlePieces.empty();
            for (PuzzlePiece* p : game ? game->PuzzlePieces : std::vector<PuzzlePiece*>{}) {
                finished = finished && !p->IsPickupEnabled();
            }
            const std::string expected =
                std::string(PersistenceManager::STAR_KEY_PREFIX) + Game::Setup.Motif + "_" + Game::Setup.PunchID;
            if (!finished || key != expected) {
                ADD_FAILURE() << "the star " << key << " appeared without a finished game of " << expected;
                return false;
            }
            ++_starsSeen;
        }
        _stars = std::move(stars);
        return true;
    }

    std::mt19937 _random;
    std::unique_ptr<e2e::AppWorld> _app;
    std::map<int, engine::Vector2> _fingers;
    std::map<std::string, engine::Vector3> _locked;
    std::set<std::string> _stars;
    double _blockedSince = -1.0;
    long long _events = 0;
    int _starts = 0;
    int _starsSeen = 0;
    int _placed = 0;
};

TEST(Monkey, RandomTapsDragsFingersAndBackKeysThroughTheWholeApp)
{
    Monkey monkey(g_seed);
    while (monkey.Events() < g_events) {
        if (!monkey.Step()) break;
    }
    EXPECT_GE(monkey.Events(), g_events);
    // Played, not only tapped at: pieces went home and games were won along the way.
    std::printf("monkey: %lld events, %d starts of the app, %d pieces placed, %d stars (seed %u)\n", monkey.Events(),
        monkey.Starts(), monkey.PiecesPlaced(), monkey.Stars(), g_seed);
    EXPECT_GT(monkey.PiecesPlaced(), 0);
}

} // namespace

// --events N and --seed S choose the length and the stream; every other argument goes to GoogleTest.
int main(int argc, char** argv)
{
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--events") == 0 && hasValue) {
            g_events = std::atoll(argv[++i]);
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
            g_seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            rest.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(rest.size());
    // GoogleTest moves the arguments down over the ones it takes, up to the closing null.
    rest.push_back(nullptr);
    ::testing::InitGoogleTest(&count, rest.data());
    return RUN_ALL_TESTS();
}
