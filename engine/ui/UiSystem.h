#pragma once

#include "engine/core/Math.h"
#include "engine/platform/IWindow.h"
#include "engine/ui/PointerEvents.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class Engine;
class Graphic;
class Material;
class RenderSystem;
class SceneObject;
struct DrawList;

// The interface of one engine: keeps its canvases, lays them out in the UiLayout stage, routes
// the pointers of the input snapshot (every touch by finger id, and the mouse) to the topmost
// raycast target under each, and draws the canvases as screen quads over the game world through
// the render system's overlay, in hierarchy order (later siblings on top), canvases by sort order.
// Created once per engine, like the render system; it registers itself as the engine's UiSystem
// service and its stage hook.
//
// Routing: a press goes to the first object, from the one hit upwards, that handles presses (or
// clicks); enter and exit follow the pointer (for touches only while down); a pointer that moves
// beyond the drag threshold begins a drag on the first drag handler upwards, and when that is not
// the pressed object, the press is dropped (a button in a scroll view scrolls instead of
// clicking). A release sends up to the pressed object and a click when it is released over it or
// within the click tolerance of where it was pressed; a release while dragging ends the drag and
// drops on what lies under the pointer. Hidden and disabled objects, graphics that are not raycast
// targets, parts clipped away by a mask, and subtrees under a canvas group that does not block
// raycasts are never hit; transparent graphics are.
class UiSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The UiSystem service of the current engine, or null.
    static UiSystem* Current();

    // The root canvases of this engine that are shown, in drawing order (sort order, then
    // creation). Canvases are found wherever they are, made before or after this system.
    std::vector<Canvas*> Canvases() const;

    // Language of labels that set none (picks the CJK face). Changing it lays labels out anew.
    const std::string& Language() const { return _language; }
    void SetLanguage(std::string language);
    std::uint64_t LanguageRevision() const { return _languageRevision; }

    // The stage's work, callable on its own in tests: place canvases; route this frame's
    // pointers; build the quads.
    void Layout();
    void RoutePointers();
    void Draw(DrawList& list);

    struct RaycastHit {
        Graphic* HitGraphic = nullptr;
        SceneObject* Object = nullptr;
        Canvas* HitCanvas = nullptr;
    };
    // Everything under a screen point, topmost first.
    std::vector<RaycastHit> RaycastAll(Vector2 screenPoint) const;
    // The topmost object under a screen point, or null.
    SceneObject* Raycast(Vector2 screenPoint) const;
    bool IsPointerOverUi(Vector2 screenPoint) const { return Raycast(screenPoint) != nullptr; }
    // Whether a pointer (finger id, or PointerEventData::MOUSE_POINTER_ID) is over the interface
    // or pressed something on it.
    bool IsPointerOverUi(int pointerId) const;

    // The state of a pointer the system tracks, or null.
    const PointerEventData* Pointer(int pointerId) const;
    // Whether the mouse rests over a button that a click would press (shown, interactable).
    bool IsMouseOverButton() const;

    // The material of interface quads (shader UI).
    const std::shared_ptr<Material>& UiMaterial() const { return _material; }

private:
    struct PointerState;
    void ProcessPress(PointerState& state, Vector2 position);
    void ProcessMove(PointerState& state, Vector2 position);
    void ProcessRelease(PointerState& state, Vector2 position, bool canceled);
    void UpdateHover(PointerState& state, SceneObject* over);
    float CanvasScaleAt(const SceneObject* object) const;
    void AttachOverlay();
    // Gives the window the hand over a clickable button and the arrow elsewhere.
    void UpdateCursor();

    Engine& _engine;
    int _hookId = 0;
    RenderSystem* _render = nullptr;
    int _overlayId = 0;
    std::map<int, std::unique_ptr<PointerState>> _pointers;
    std::shared_ptr<Material> _material;
    CursorShape _cursor = CursorShape::Arrow;
    std::string _language = "en";
    std::uint64_t _languageRevision = 0;
};

} // namespace engine
