/*
 * Gives the pieces their resting places and flies them there. Initialize picks the places by the
 * layout in GameSetup and hands over to SendToRest, which shows the pieces and starts the tweens;
 * the ring layout first passes its places through RestingPlaces::Fit. Update compares the device's
 * screen with the one AcceptScreen stored, and a difference leads to RefitToScreen once the game
 * is running. Both fits work on RestingPiece copies, whose positions are written back by index.
 */
#include "game/board/PuzzleLayouter.h"

#include "game/board/GameSetup.h"
#include "game/board/Punch.h"
#include "game/board/PuzzleLoader.h"
#include "game/board/PuzzlePiece.h"
#include "game/core/HardwareUtils.h"
#include "game/core/RandomHelper.h"
#include "game/board/RestingPlaces.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/platform/IDevice.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

namespace {

// FinishPuzzle lays the picture out shifted by this much, in world units.
constexpr engine::Vector2 FINISH_OFFSET{-10.0f, 20.0f};
// Large grids spread further in the CheatSpawnPattern.
constexpr int CHEAT_WIDE_COLUMNS = 13;
// Fewer than 13 columns use the first factor, 13 or more the second.
constexpr float CHEAT_SPREAD = 1.5f;
constexpr float CHEAT_SPREAD_WIDE = 1.7f;
// The falling pieces start this far up: a quarter of the screen above its top edge.
constexpr float SPAWN_TOP_SCREEN_HEIGHTS = 1.25f;
constexpr float SPAWN_TOP_MAX_TILT = 45.0f;
constexpr float SPAWN_TOP_MAX_JITTER = 0.1f;
// Seconds. The stagger grows with a piece's resting x, so the pieces on the left tend to fall
// first; the jitter above breaks up the even rhythm.
constexpr float SPAWN_TOP_STAGGER = 0.5f;
// The ring's start angle for the 6 and 12 piece punches, in degrees, so their pieces sit tidily.
constexpr float RING_START_SIX = 0.0f;
constexpr float RING_START_TWELVE = 25.0f;
constexpr float RING_START_MAX = 45.0f;
constexpr int MIN_TILT = 5;
constexpr int MAX_TILT = 9;
constexpr float MIN_RING_STRETCH = 1.1f;

// Measures from the picture's top-left corner and applies no mirroring, unlike
// Punch::GetPieceTargetPosition. In a 1000x1000 picture at 50 pixels per unit, a piece centred at
// (500, 500) converts to (10, -10) and lands at (0, 10).
engine::Vector2 PlaceInFinishedFrame(const PuzzlePiece& piece)
{
    const engine::Vector2 center = piece.GetPieceCenter();
    return piece.GetPunch().ConvertPunchCoordinateToScene(center.x, center.y) + FINISH_OFFSET;
}

} // namespace

float PuzzleLayouter::Initialize(std::vector<PuzzlePiece*>& pieces, float spawnDelay, bool spawnFromTop,
    bool spawnFromCorrectPosition)
{
    // Sorting by name makes the order independent of how the caller's list was built, as long as
    // the names differ. The ring layout shuffles the list again afterwards.
    std::stable_sort(pieces.begin(), pieces.end(),
        [](const PuzzlePiece* a, const PuzzlePiece* b) { return a->Owner().Name() < b->Owner().Name(); });

    switch (GameSetup::PuzzleLayout) {
    case PuzzleLayout::FinishPuzzle:
        for (PuzzlePiece* piece : pieces) piece->SetInitialPosition(PlaceInFinishedFrame(*piece));
        break;
    case PuzzleLayout::CheatSpawnPattern: {
        const int columns = pieces.empty() ? 0 : pieces.front()->GetPunch().Columns;
        const float spread = columns < CHEAT_WIDE_COLUMNS ? CHEAT_SPREAD : CHEAT_SPREAD_WIDE;
        // The factor applies to the shifted place, so the offset grows too: (0, 10) becomes (0,
        // 15) at 1.5.
        for (PuzzlePiece* piece : pieces) piece->SetInitialPosition(PlaceInFinishedFrame(*piece) * spread);
        break;
    }
    case PuzzleLayout::SpawnAroundSnapPreview: SpawnAroundSnapPreview(pieces); break;
    // The places the pieces already hold stay, and SendToRest still flies them there.
    case PuzzleLayout::Zero: break;
    }
    return SendToRest(pieces, spawnDelay, spawnFromTop, spawnFromCorrectPosition);
}

float PuzzleLayouter::SendToRest(const std::vector<PuzzlePiece*>& pieces, float spawnDelay, bool spawnFromTop,
    bool spawnFromCorrectPosition)
{

    float topY = 0.0f;
    float topZ = 0.0f;
    if (const engine::Camera* camera = engine::Camera::Main()) {
        // With a screen 1000 pixels high this is pixel 1250; for a camera of orthographic size 10
        // at the origin that is y = 15, where the top edge is 10. Without a camera the fall starts
        // at height 0.
        const engine::Vector3 top = camera->ScreenToWorldPoint(
            {0.0f, SPAWN_TOP_SCREEN_HEIGHTS * static_cast<float>(camera->PixelHeight())});
        topY = top.y;
        topZ = top.z;
    }

    // Both limits start at 0, so the span includes x = 0 even when all pieces rest on one side:
    // places at 4 and 8 give a span of 8.
    float maxX = 0.0f;
    float minX = 0.0f;
    for (const PuzzlePiece* piece : pieces) {
        maxX = std::max(maxX, piece->InitialPosition().x);
        minX = std::min(minX, piece->InitialPosition().x);
    }
    const float spanX = maxX - minX;

    // With an empty curve the tweens keep their own default easing.
    const bool eased = !_spawnAnimationCurve.Keys().empty();
    float result = 0.0f;
    for (PuzzlePiece* piece : pieces) {
        float delay = spawnDelay;
        if (spawnFromTop) {
            // The fall starts at half the resting x, so the pieces fan out on their way down.
            const float sx = piece->InitialPosition().x * 0.5f;
            piece->SetPosition(engine::Vector3(sx, topY, topZ));
            piece->SetRotation(engine::Random::Range(-SPAWN_TOP_MAX_TILT, SPAWN_TOP_MAX_TILT), false);
            const float jitter = engine::Random::Range(0.0f, SPAWN_TOP_MAX_JITTER);
            // When every resting x is 0 there is no left-to-right order to stagger by.
            const float stagger = spanX > 0.0f ? (sx - minX) / spanX * SPAWN_TOP_STAGGER : 0.0f;
            // With resting places from -8 to 8 the span is 16. The leftmost piece starts at -4 and
            // gets a stagger of 0.125 s, the rightmost starts at 4 and gets 0.375 s.
            delay = jitter + stagger + spawnDelay;
        } else if (spawnFromCorrectPosition) {
            piece->SetPosition(piece->GetPunch().GetPieceTargetPosition(*piece));
        }

        // Shown only after its start position is set, so that it does not appear at its old place
        // first.
        piece->Owner().SetActive(true);
        result = std::max(result, delay + FLIGHT_TIME);

        const engine::Vector2 rest = piece->InitialPosition();
        // The target has z = 0, so a piece that started at the camera's z ends on the board's
        // plane.
        auto move = Tweens().Move(piece->Owner(), engine::Vector3(rest.x, rest.y, 0.0f), FLIGHT_TIME).SetDelay(delay);
        auto turn = Tweens()
                        .RotateLocal(piece->Owner(), static_cast<float>(piece->InitialRotation()), FLIGHT_TIME)
                        .SetDelay(delay);
        if (eased) {
            move.SetEase(_spawnAnimationCurve);
            turn.SetEase(_spawnAnimationCurve);
        }
    }
    return result;
}

void PuzzleLayouter::SpawnAroundSnapPreview(std::vector<PuzzlePiece*>& pieces)
{
    // Places are dealt around the ring in list order, so the shuffle decides which piece lies
    // where.
    Orvendale::RandomHelper::Shuffle(pieces);

    const engine::Camera* camera = engine::Camera::Main();
    // The corners are measured when the punch changes and reused for further plays of it. They
    // only bound the first guess; FitRestingPlaces measures the current view itself.
    if (_lastPunch != Game::Setup.PunchID) {
        _lastPunch = Game::Setup.PunchID;
        if (camera) {
            const float width = static_cast<float>(camera->PixelWidth());
            const float height = static_cast<float>(camera->PixelHeight());
            _worldPositionBottomLeft = camera->ScreenToWorldPoint({SCREEN_INSET * width, SCREEN_INSET * height});
            _worldPositionTopRight =
                camera->ScreenToWorldPoint({width - SCREEN_INSET * width, height - SCREEN_INSET * height});
        }
        ++_boundsMeasurements;
    }
    const float bx = _worldPositionBottomLeft.x;
    const float by = _worldPositionBottomLeft.y;
    const float tx = _worldPositionTopRight.x;
    const float ty = _worldPositionTopRight.y;

    // Drawn even for 6 and 12 pieces, which do not use it, so the number of draws here does not
    // depend on that choice.
    const float drawnStart = engine::Random::Range(0.0f, RING_START_MAX);
    float angle = pieces.size() == 6 ? RING_START_SIX : pieces.size() == 12 ? RING_START_TWELVE : drawnStart;
    const Game* game = Game::Instance();
    const float zoom = game ? game->InitialZoom() : 0.0f;

    for (PuzzlePiece* piece : pieces) {
        const int tilt = engine::Random::Range(MIN_TILT, MAX_TILT + 1);
        piece->SetInitialRotation(engine::Random::Value() < 0.5f ? -tilt : tilt);
        const float stretch = engine::Random::Range(MIN_RING_STRETCH, Kestrune::HardwareUtils::AspectRatioInLandscape());
        // Advanced before use: six pieces lie at 60, 120 and so on to 360 degrees, and twelve
        // begin at 55.
        angle += 360.0f / static_cast<float>(pieces.size());

        // The stretch widens only x: at 60 degrees, with zoom 10 and stretch 1.5, the place is
        // (7.5, 8.66).
        const float radians = angle * engine::math::DEG_TO_RAD;
        float x = std::cos(radians) * zoom * stretch;
        float y = std::sin(radians) * zoom;

        float hw = 0.0f;
        float hh = 0.0f;
        if (const engine::Sprite* sprite = piece->Sprite()) {
            hw = sprite->Rect().Width * 0.5f / piece->GetPunch().PixelsPerUnit;
            hh = sprite->Rect().Height * 0.5f / piece->GetPunch().PixelsPerUnit;
        }
        // The half size keeps the untilted rectangle inside: a sprite 200 pixels wide at 50 pixels
        // per unit has hw = 2, so with tx = 12 its centre stops at x = 10. Without a sprite only
        // the centre is kept inside.
        if (x < bx + hw) x = bx + hw;
        else if (x > tx - hw) x = tx - hw;
        if (y < by + hh) y = by + hh;
        else if (y > ty - hh) y = ty - hh;

        piece->SetInitialPosition({x, y});
        piece->UpdateShadow(true);
    }
    // Runs after the loop because the fit weighs the pieces against each other and needs every
    // place and tilt.
    FitRestingPlaces(pieces);
}

PlayArea PuzzleLayouter::MeasurePlayArea() const
{
    // The view as the main camera shows it now, which at a layout is the play zoom.
    const engine::Camera* camera = engine::Camera::Main();
    const Game* game = Game::Instance();
    // Falls back to the game's zoom without a camera, and to 0 without a game; the picture is then
    // empty as well.
    const float zoom = camera ? camera->OrthographicSize() : game ? game->InitialZoom() : 0.0f;
    const engine::Vector2 picture = game ? engine::Vector2{game->Punch.Width / game->Punch.PixelsPerUnit,
                                               game->Punch.Height / game->Punch.PixelsPerUnit}
                                         : engine::Vector2{};
    return PlayArea::Measure(zoom, Device().ScreenWidth(), Device().ScreenHeight(), Device().SafeArea(), Device().Dpi(),
        picture);
}

void PuzzleLayouter::FitRestingPlaces(const std::vector<PuzzlePiece*>& pieces)
{
    const PlayArea area = MeasurePlayArea();
    std::vector<RestingPiece> resting;
    resting.reserve(pieces.size());
    for (const PuzzlePiece* piece : pieces) resting.push_back(AsRestingPiece(*piece, piece->InitialPosition(),
        static_cast<float>(piece->InitialRotation()), true));
    RestingPlaces::Fit(resting, area);
    // Relies on Fit leaving the list in the order it was given.
    for (std::size_t i = 0; i < pieces.size(); ++i) pieces[i]->SetInitialPosition(resting[i].Position);
    AcceptScreen();
}

RestingPiece PuzzleLayouter::AsRestingPiece(const PuzzlePiece& piece, engine::Vector2 position, float rotation,
    bool movable)
{
    RestingPiece resting;
    resting.Position = position;
    resting.Rotation = rotation;
    resting.DrawOrder = piece.SortingOrder();
    resting.Movable = movable;
    if (const engine::Sprite* sprite = piece.Sprite()) {
        // The sprite's own scale is used only when positive, which keeps a zero out of the
        // divisions below.
        const float ppu = sprite->PixelsPerUnit() > 0.0f ? sprite->PixelsPerUnit() : piece.GetPunch().PixelsPerUnit;
        resting.HalfSize = {sprite->Rect().Width * 0.5f / ppu, sprite->Rect().Height * 0.5f / ppu};
        resting.Shape = PuzzleLoader::ShapeOf(*sprite);
    } else {
        resting.Shape = PieceShape::Solid();
    }
    return resting;
}

void PuzzleLayouter::AcceptScreen()
{
    _fittedScreen = {float(Device().ScreenWidth()), float(Device().ScreenHeight())};
    _fittedSafeArea = Device().SafeArea();
}

// Each early return leaves the stored screen as it was, so a change noticed during a flight is
// found again on later updates until the re-fit has run.
void PuzzleLayouter::Update()
{
    const engine::Vector2 screen{float(Device().ScreenWidth()), float(Device().ScreenHeight())};
    if (screen == _fittedScreen && Device().SafeArea() == _fittedSafeArea) return;
    // Pieces this layouter never laid out (placed by hand) are not its to move.
    if (_fittedScreen == engine::Vector2{}) return;
    Game* game = Game::Instance();
    GameInputController* controller = game ? game->GameInputController.Get() : nullptr;
    // Flights of the intro or a restart still head for the old places: the re-fit waits for the
    // board to be handed to the fingers. A screen of no size (a minimised window) waits too.
    if (!game || !controller || controller->State() != GameState::Running) return;
    if (screen.x < 1.0f || screen.y < 1.0f) return;
    RefitToScreen(*game);
}

void PuzzleLayouter::RefitToScreen(Game& game)
{
    // The zoom must reach the camera before the area is measured, because MeasurePlayArea reads
    // the camera's size.
    game.FitZoomToScreen();
    game.SetCameraZoom(game.InitialZoom(), false);
    const PlayArea area = MeasurePlayArea();
    // Pieces that lie free keep their place if it still breaks no rule; a held piece stays with
    // its finger and a piece at home stays there, but both still count as hiding others.
    std::vector<RestingPiece> resting;
    // Runs parallel to `resting`. Null entries are skipped in both, so an index into
    // game.PuzzlePieces would not match: for A, null, B, index 1 means B.
    std::vector<PuzzlePiece*> order;
    for (PuzzlePiece* piece : game.PuzzlePieces) {
        if (!piece) continue;
        const bool free = piece->IsPickupEnabled() && !piece->CurrentFinger;
        const float rotation = piece->Owner().Transform().Rotation();
        resting.push_back(AsRestingPiece(*piece, piece->Owner().Transform().Position().XY(), rotation, free));
        order.push_back(piece);
    }
    RestingPlaces::Fit(resting, area);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!resting[i].Movable) continue;
        PuzzlePiece& piece = *order[i];
        const engine::Vector2 place = resting[i].Position;
        // A squared distance of 1e-8 is 0.0001 units; a piece that stays put keeps its running
        // animation and its stored place.
        if ((place - piece.Owner().Transform().Position().XY()).SquaredLength() < 1e-8f) continue;
        // Cancelled first, or a move still running would carry the piece on to its old target.
        piece.CancelMoveAnimation();
        piece.SetInitialPosition(place);
        piece.SetPosition(engine::Vector3(place.x, place.y, 0.0f));
    }
    // Stored even when no piece had to move, or the next update would fit again.
    AcceptScreen();
}
