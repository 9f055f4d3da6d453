/*
 * Carries one finger's drag from pick-up to drop, one step per Update. The first step looks for a
 * free piece under the finger and either takes it or ends the input at once; later steps move the
 * piece while a sample is present, and the first step without one drops it. The sorting orders and
 * idle time live in the controller and are shared by its inputs. The controller must clear
 * TouchInput, pass on lifts and set the new samples before Update, because a missing sample is
 * what means the finger is gone.
 */
#include "game/gameplay/GameInput.h"

#include "engine/render/SpriteRenderer.h"
#include "game/board/PlayArea.h"
#include "game/board/Punch.h"
#include "game/board/PuzzlePiece.h"
#include "game/board/SnapPreview.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameMenu.h"
#include "game/gameplay/GameParticleSystem.h"
#include "game/gameplay/GameSaver.h"
#include "game/gameplay/MouseTouchInputController.h"
#include "game/app/AudioPlayer.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/IDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const char* StateName(GameInputState state)
{
    switch (state) {
    case GameInputState::Initialized: return "Initialized";
    case GameInputState::DragPiece: return "DragPiece";
    case GameInputState::Finished: return "Finished";
    }
    return "unknown";
}

// Limits a coordinate to [-bound, bound]; a piece larger than the view has no room either way and
// stays on the centre line.
void PlayEffect(const char* clip) { AudioPlayer::PlaySound(clip, false, 0.0f, 1.0f, 1.0f); }

// Besides the interface under the pointer now, this checks for a press the interface still holds
// for it, which catches a finger that has slid off its button. Without a UI system nothing counts
// as interface.
bool IsOnInterface(const MouseTouchInput& sample)
{
    const engine::UiSystem* ui = engine::UiSystem::Current();
    if (!ui) return false;
    if (ui->IsPointerOverUi(engine::Vector2{sample.Position.x, sample.Position.y})) return true;
    const int pointer =
        MouseTouchInputController::UsesTouches() ? sample.FingerID : engine::PointerEventData::MOUSE_POINTER_ID;
    const engine::PointerEventData* data = ui->Pointer(pointer);
    return data && data->PointerPress;
}

// With a bound of 10, 12 becomes 10 and -3 stays. The early return matters because a bound of -2
// would otherwise turn 0 into -2.
float LimitSymmetric(float value, float bound)
{
    if (bound <= 0.0f) return 0.0f;
    return std::min(std::max(value, -bound), bound);
}

} // namespace

void GameInput::Update()
{
    switch (State) {
    case GameInputState::Initialized:
        UpdatePickUp();
        return;
    case GameInputState::DragPiece:
        // Cleared on each step of a drag, so the wait for the dragging hint starts afresh at the
        // drop.
        Controller().SetIdleTime(0.0f);
        if (TouchInput) UpdateDrag(*TouchInput);
        else UpdateDrop();
        return;
    default:
        engine::Log::Warning(std::string("GameInput.Update() is excuted in state ") + StateName(State));
        return;
    }
}

void GameInput::ApplyLift(const MouseTouchInput& lift)
{
    // The state stays DragPiece and TouchInput stays empty, so the Update that follows drops the
    // piece from this last position.
    if (State == GameInputState::DragPiece && !TouchInput) UpdateDrag(lift);
}

void GameInput::UpdatePickUp()
{
    // A finger on a button (or one that pressed a button and slid off it) belongs to the
    // interface: it never also picks up the piece beneath.
    const bool onInterface = TouchInput && IsOnInterface(*TouchInput);
    PuzzlePiece* piece =
        TouchInput && !onInterface ? PickUpPiece({TouchInput->Position.x, TouchInput->Position.y}) : nullptr;
    // A finger that finds nothing ends its input in the same frame. If it stays down, the
    // controller gives it a new input next frame, so it can still pick up a piece it slides onto.
    if (!piece) {
        State = GameInputState::Finished;
        return;
    }
    PlayEffect(DRAG_SOUND);
    _currentPiece = piece;
    // Marks the piece as taken: PickUpPiece skips it for other fingers, and the controller matches
    // later samples and lifts to this input by it.
    piece->CurrentFinger = TouchInput->FingerID;

    GameInputController& controller = Controller();
    // From a counter of 1, the first pick-up raises it to 3 and the held piece gets 2003. A loose
    // drop then uses the counter itself, so the piece lies above those dropped before.
    controller.SetCurrentSortingOrder(controller.CurrentSortingOrder() + 2);
    if (piece->RenderState() != PuzzlePieceRenderState::Finished) {
        piece->ForceRenderState(PuzzlePieceRenderState::Selected, true, RENDER_STATE_TIME);
    }
    piece->SetSortingOrder(controller.CurrentSortingOrder() + HELD_SORTING_ORDER_OFFSET);
    piece->SetRotation(0.0f, true);

    State = GameInputState::DragPiece;
    controller.SetIdleTime(0.0f);
    if (Game* game = Game::Instance()) {
        if (GameMenu* menu = game->GameMenu.Get()) menu->CancelPuzzlePieceDraggingHint();
    }
}

void GameInput::UpdateDrag(const MouseTouchInput& sample)
{
    PuzzlePiece* piece = _currentPiece.Get();
    engine::Camera* camera = Controller().MainCamera();
    Game* game = Game::Instance();
    if (!piece || !camera || !game) return;

    const engine::Vector3 w = camera->ScreenToWorldPoint({sample.Position.x, sample.Position.y});
    // The offset taken at pick-up keeps the grabbed point under the finger: a piece at x 3 grabbed
    // at x 2.5 has offset 0.5, and goes to 6.5 when the finger reaches 6.
    const float x = w.x + _dragOffset.x;
    const float y = w.y + _dragOffset.y;

    const engine::Vector2 kept = KeepInPlayArea(*piece, {x, y}, game->InitialZoom(), *camera);
    piece->SetPosition(engine::Vector3{kept.x, kept.y, 0.0f});
}

engine::Vector2 GameInput::KeepInPlayArea(
    const PuzzlePiece& piece, engine::Vector2 position, float playZoom, const engine::Camera& camera)
{
    // Keep at least half the piece inside the view at the play zoom, whatever the zoom is now.
    const engine::Rect rect = piece.GetPieceRect();
    const engine::Vector2 size = piece.GetPunch().ConvertPunchCoordinateToScene(rect.width, rect.height);
    const int screenWidth = camera.PixelWidth();
    const int screenHeight = camera.PixelHeight();
    const float aspect = screenHeight > 0 ? static_cast<float>(screenWidth) / static_cast<float>(screenHeight) : 1.0f;
    // The bound is the view's half extent less half the piece. At zoom 20 on a 1600 by 1200 screen
    // the half width is about 26.67, so a piece 6 units wide may move its centre 23.67 to either
    // side. The absolute value keeps this right when the converted size is negative.
    const float horizontalBound = playZoom * aspect - std::fabs(size.x * 0.5f);
    const float verticalBound = playZoom - std::fabs(size.y * 0.5f);
    const engine::Vector2 inView{LimitSymmetric(position.x, horizontalBound), LimitSymmetric(position.y, verticalBound)};
    // The centre stays in the safe area too: no piece is dragged away under a notch.
    const engine::Rect safe = PlayArea::SafeInWorld(playZoom, screenWidth, screenHeight, camera.Device().SafeArea());
    // This clamp comes last, so the safe area wins where the two limits disagree. It needs a
    // rectangle whose width and height are not negative.
    return {std::clamp(inView.x, safe.x, safe.XMax()), std::clamp(inView.y, safe.y, safe.YMax())};
}

void GameInput::UpdateDrop()
{
    PuzzlePiece* piece = _currentPiece.Get();
    GameInputController& controller = Controller();
    // If the piece has been destroyed meanwhile, the input still finishes, with no sound and no
    // save.
    if (piece) {
        if (piece->RenderState() != PuzzlePieceRenderState::Finished) {
            piece->ForceRenderState(PuzzlePieceRenderState::Idle, true, RENDER_STATE_TIME);
        }
        Game* game = Game::Instance();
        SnapPreview* preview = game ? game->SnapPreview.Get() : nullptr;
        if (preview && preview->TryToSnap(*piece)) {
            PlayEffect(SNAP_SOUND);
            piece->SetRotation(0.0f, true);
            piece->SetIsPickupEnabled(false);
            // The first snap takes this counter from 1 to 2, which is also how the controller
            // knows to stop counting towards the dragging hint.
            controller.SetCurrentSnappedSortingOrder(controller.CurrentSnappedSortingOrder() + 1);
            piece->SetSortingOrder(controller.CurrentSnappedSortingOrder());
            piece->Pop();
            if (GameParticleSystem* particles = controller.ParticleSystem()) particles->FireForPiece(*piece);
        } else {
            PlayEffect(DROP_SOUND);
            piece->SetRotation(static_cast<float>(piece->InitialRotation()), true);
            piece->SetSortingOrder(controller.CurrentSortingOrder());
        }
        // Frees the piece for the next finger; while this is set, PickUpPiece would pass over it.
        piece->CurrentFinger.reset();
        if (GameSaver* saver = game ? game->GameSaver.Get() : nullptr) saver->RequestSave();
    }
    _currentPiece.Reset();
    State = GameInputState::Finished;
}

PuzzlePiece* GameInput::PickUpPiece(engine::Vector2 position)
{
    engine::Camera* camera = Controller().MainCamera();
    engine::Physics2D* physics = engine::Physics2D::Current();
    if (!camera || !physics) return nullptr;

    const engine::Vector3 w = camera->ScreenToWorldPoint(position);
    PuzzlePiece* best = nullptr;
    for (engine::BoxCollider2D* collider : physics->OverlapPointAll({w.x, w.y})) {
        PuzzlePiece* piece = collider->GetComponent<PuzzlePiece>();
        if (!piece || piece->CurrentFinger) continue;
        best = SelectPiece(best, piece);
    }
    if (!best) return nullptr;

    // The move is stopped before the offset is measured, so a piece still gliding does not drift
    // away from the finger that caught it.
    best->CancelMoveAnimation();
    _dragOffset = best->Position() - w;
    return best;
}

PuzzlePiece* GameInput::SelectPiece(PuzzlePiece* piece1, PuzzlePiece* piece2)
{
    if (!piece1) return piece2;
    return piece2->SortingOrder() > piece1->SortingOrder() ? piece2 : piece1;
}

engine::Vector2 GameInput::CalculateSceneOffset(const PuzzlePiece& piece1, const PuzzlePiece& piece2)
{
    const engine::Vector2 c1 = piece1.GetPieceCenter();
    const engine::Vector2 c2 = piece2.GetPieceCenter();
    const Punch& punch = piece1.GetPunch();
    // The mirror scales flip the difference before conversion: centres at 30 and 10 with a scale
    // of -1 give -20. Only piece1's punch is used, so both pieces must belong to the same one.
    return punch.ConvertPunchCoordinateToScene((c1.x - c2.x) * punch.MirrorScaleX, (c1.y - c2.y) * punch.MirrorScaleY);
}
