/*
 * Runs the interface once a frame: a stage hook refreshes the root canvases, turns touches and the
 * mouse into pointer events and picks the cursor, while drawing happens separately, when the
 * render system calls the overlay. Drawing and hit testing walk the same canvases and object trees
 * in the same order and read each object through Parts, so what is drawn last is hit first. Each
 * finger, and the mouse, has a state in _pointers that lives across frames and remembers which
 * objects were hovered, pressed and dragged. Events go to the nearest object upwards from the hit
 * that handles the type.
 */
#include "engine/ui/UiSystem.h"

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerRules.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiDrawContext.h"

#include <algorithm>
#include <array>
#include <functional>

namespace engine {

struct UiSystem::PointerState {
    PointerEventData data;
};

namespace {

// No clip yet means b alone. Rectangles that do not meet give zero width or height, never a
// negative one: x ranges 0 to 10 and 20 to 30 give x0 = 20, x1 = 10 and width 0, which DrawObject
// takes as nothing visible.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b)
{
    if (!a) return b;
    const float x0 = std::max(a->x, b.x);
    const float y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->XMax(), b.XMax());
    const float y1 = std::min(a->YMax(), b.YMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Handlers on one object for an event type (active and enabled components only).
std::vector<IPointerHandler*> HandlersOn(SceneObject& object, PointerEventType type)
{
    std::vector<IPointerHandler*> out;
    if (!object.ActiveInHierarchy()) return out;
    for (Component* c : object.GetComponents<Component>()) {
        if (!c->Enabled()) continue;
        auto* handler = dynamic_cast<IPointerHandler*>(c);
        if (handler && handler->HandlesPointerEvent(type)) out.push_back(handler);
    }
    return out;
}

// The first object from this one upwards with a handler for the type.
SceneObject* FindHandler(SceneObject* object, PointerEventType type)
{
    for (SceneObject* o = object; o; o = o->Parent()) {
        if (!HandlersOn(*o, type).empty()) return o;
    }
    return nullptr;
}

// The handler list is gathered before the first call, so a handler added during the event does not
// receive it. The Ref is tested again before each call because a handler may destroy the object.
void Send(SceneObject* object, PointerEventType type, PointerEventData& data)
{
    if (!object || object->IsDestroying()) return;
    Ref<SceneObject> alive(object);
    for (IPointerHandler* handler : HandlersOn(*object, type)) {
        // A handler may hide or disable what comes after it.
        if (!alive) return;
        handler->OnPointerEvent(type, data);
    }
}

} // namespace

UiSystem::UiSystem(Engine& engine) : _engine(engine), _material(std::make_shared<Material>(shaders::UI))
{
    _material->SetName("UI");
    _engine.SetService<UiSystem>(this);
    // The order matters: canvases are refreshed before pointers are tested against their
    // rectangles, and the cursor depends on the hover that routing has just updated. The hook
    // captures this, so the destructor has to remove it.
    _hookId = _engine.AddStageHook(FrameStage::UiLayout, [this](Engine&) {
        AttachOverlay();
        Layout();
        RoutePointers();
        UpdateCursor();
    });
    AttachOverlay();
}

UiSystem::~UiSystem()
{
    _engine.RemoveStageHook(_hookId);
    // _render is only compared until it proves to be the engine's current render system; a
    // replaced one may no longer exist and must not be called. The service entry below is likewise
    // cleared only if it still names this system.
    if (_render && _engine.Service<RenderSystem>() == _render) _render->RemoveOverlay(_overlayId);
    if (_engine.Service<UiSystem>() == this) _engine.SetService<UiSystem>(nullptr);
}

UiSystem* UiSystem::Current()
{
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->Service<UiSystem>() : nullptr;
}

void UiSystem::AttachOverlay()
{
    RenderSystem* render = _engine.Service<RenderSystem>();
    // Runs every frame, so the overlay is added only when the render system has changed. A system
    // that went away is stored as null, which lets the next one count as a change.
    if (render == _render) return;
    // A render system made after this one (or made anew) gets the overlay.
    _render = render;
    if (_render) _overlayId = _render->AddOverlay([this](DrawList& list) { Draw(list); });
}

std::vector<Canvas*> UiSystem::Canvases() const
{
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::All()) {
        if (&c->GetEngine() != &_engine || c->IsDestroying()) continue;
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) roots.push_back(c);
    }
    // The stable sort keeps canvases of equal sort order in the order Canvas::All lists them, so
    // their stacking does not flicker between frames or differ between drawing and hit testing.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    return roots;
}

void UiSystem::SetLanguage(std::string language)
{
    if (language == _language) return;
    _language = std::move(language);
    // Counts real changes only; setting the same language again returns above.
    ++_languageRevision;
}

void UiSystem::Layout()
{
    for (Canvas* canvas : Canvases()) canvas->Refresh();
}

// Each canvas found on the way up replaces the one before, so the topmost decides. Without a
// canvas, or with a scale of zero or less, the result is 1, which keeps pointer distances usable.
float UiSystem::CanvasScaleAt(const SceneObject* object) const
{
    float scale = 1.0f;
    for (const SceneObject* o = object; o; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) scale = c->ScaleFactor();
    }
    return scale > 0.0f ? scale : 1.0f;
}

// ---- drawing ----

namespace {

// The interface parts of one object, found in a single pass over its components (the walks
// below visit every shown object each frame, so lookups are kept to one cast chain each).
struct Parts {
    RectTransform* Rect = nullptr;
    Button* PressButton = nullptr;
    RectMask* Mask = nullptr;
    ScrollView* Scroll = nullptr;
    float Alpha = 1.0f;
    bool IgnoreParentAlpha = false;
    bool BlocksRaycasts = true;
    // The first four graphics are stored in place, so an object with no more than that needs no
    // allocation during the walk; the rest go to MoreGraphics.
    std::array<Graphic*, 4> Graphics{};
    std::size_t GraphicCount = 0;
    std::vector<Graphic*> MoreGraphics;

    explicit Parts(const SceneObject& object)
    {
        for (const auto& owned : object.Components()) {
            Component* c = owned.get();
            // Disabled components count as absent, so a disabled mask does not clip and a disabled
            // group neither fades nor blocks.
            if (c->IsDestroying() || !c->Enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c)) {
                if (GraphicCount < Graphics.size()) Graphics[GraphicCount++] = g;
                else MoreGraphics.push_back(g);
            } else if (auto* r = dynamic_cast<RectTransform*>(c)) {
                if (!Rect) Rect = r;
            } else if (auto* b = dynamic_cast<Button*>(c)) {
                if (!PressButton) PressButton = b;
            } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                // Several groups on one object multiply, but one that ignores its parents starts
                // afresh: alphas 0.5, then 0.8 ignoring parents, then 0.5 give 0.8 * 0.5 = 0.4.
                Alpha = group->IgnoreParentGroups() ? group->Alpha() : Alpha * group->Alpha();
                IgnoreParentAlpha = IgnoreParentAlpha || group->IgnoreParentGroups();
                BlocksRaycasts = BlocksRaycasts && group->BlocksRaycasts();
            } else if (auto* m = dynamic_cast<RectMask*>(c)) {
                Mask = m;
            } else if (auto* sv = dynamic_cast<ScrollView*>(c)) {
                Scroll = sv;
            }
        }
    }
    // A mask, or a scroll view with no viewport of its own, clips what lies below.
    bool Clips() const { return Rect && (Mask || (Scroll && Scroll->Viewport() == Rect)); }
    // Visits graphics in component order, since MoreGraphics is filled only after the array is
    // full. Drawing and hit testing both rely on this order for stacking.
    template <class F>
    void ForEachGraphic(F&& f) const
    {
        for (std::size_t i = 0; i < GraphicCount; ++i) f(*Graphics[i]);
        for (Graphic* g : MoreGraphics) f(*g);
    }
};

// Draws an object's own graphics, then its children in order, so children lie on top. Clip, scales
// and fade are saved on entry and restored on exit, which keeps them from reaching siblings. Alpha
// travels as an argument instead: a parent at 0.5 and a child group at 0.5 draw the child at 0.25,
// or at 0.5 if the child ignores its parents.
void DrawObject(SceneObject& object, UiDrawContext& context, float parentAlpha)
{
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    const Parts parts(object);
    const float alpha = parts.IgnoreParentAlpha ? parts.Alpha : parentAlpha * parts.Alpha;
    const std::optional<Rect> savedClip = context.Clip;
    const std::size_t savedScales = context.Scales.size();
    const std::uint32_t savedFadeGroup = context.FadeGroup;
    const float savedFadeAlpha = context.FadeAlpha;
    // A panel part-way through a fade: its quads are one group at the panel's alpha, so that
    // the renderer may fade a picture of them instead of drawing each one every frame.
    if (context.FadeGroup == 0 && !parts.IgnoreParentAlpha && parts.Alpha > 0.0f && parts.Alpha < 1.0f) {
        // The lowest bit is forced on because 0 means no group. A fade nested in this one keeps
        // the outer number, and its own alpha still counts through GroupAlpha.
        context.FadeGroup = std::uint32_t(std::hash<const SceneObject*>{}(&object)) | 1u;
        context.FadeAlpha = parts.Alpha;
    }
    if (RectTransform* rect = parts.Rect) {
        if (parts.PressButton && parts.PressButton->VisualScale() != 1.0f) {
            // Pushed before the clip is worked out, so the clip rectangle takes on the pressed
            // scale together with the graphics and children.
            context.Scales.push_back({context.ToScreen(*rect, {}), parts.PressButton->VisualScale()});
        }
        if (parts.Clips()) {
            const Rect r = rect->GetRect();
            // The clip is an upright rectangle, so a rotated one is replaced by the box around its
            // four mapped corners: a square of side 100 turned by 45 degrees gives a box about 141
            // wide.
            Vector2 lo = context.ToScreen(*rect, {r.x, r.y});
            Vector2 hi = lo;
            for (Vector2 local : {Vector2{r.XMax(), r.y}, Vector2{r.XMax(), r.YMax()}, Vector2{r.x, r.YMax()}}) {
                const Vector2 p = context.ToScreen(*rect, local);
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            context.Clip = Intersect(context.Clip, Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
        }
    }
    // An empty clip hides the whole subtree, so it is not walked at all. The code still runs on to
    // the restoring lines below, which an early return would skip.
    const bool visible = !(context.Clip && (context.Clip->width <= 0.0f || context.Clip->height <= 0.0f));
    if (visible) {
        // Not restored afterwards: each object sets it before its own graphics, and those are all
        // drawn before any child changes it.
        context.GroupAlpha = alpha;
        parts.ForEachGraphic([&](Graphic& graphic) { graphic.Populate(context); });
        for (SceneObject* child : object.Children()) DrawObject(*child, context, alpha);
    }
    context.Clip = savedClip;
    context.Scales.resize(savedScales);
    context.FadeGroup = savedFadeGroup;
    context.FadeAlpha = savedFadeAlpha;
}

} // namespace

void UiSystem::Draw(DrawList& list)
{
    for (Canvas* canvas : Canvases()) {
        // A fresh context for each canvas, so no clip, scale or fade carries over and the
        // rectangle mapping cached by ToScreen never outlives one canvas's walk.
        UiDrawContext context;
        context.List = &list;
        context.SortOrder = canvas->SortOrder();
        context.CanvasScale = canvas->ScaleFactor();
        context.DefaultMaterial = _material.get();
        context.Render = _render;
        DrawObject(canvas->Owner(), context, 1.0f);
    }
}

// ---- hit testing ----

namespace {

// Adds hits in drawing order. A group that does not block raycasts removes its whole subtree,
// whatever groups lie below, and a point outside a clipping rectangle rules out the object's
// graphics as well as its children.
void CollectHits(SceneObject& object, Vector2 point, Canvas* canvas, std::vector<UiSystem::RaycastHit>& hits)
{
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    const Parts parts(object);
    if (!parts.BlocksRaycasts) return;
    if (parts.Clips() && !parts.Rect->ContainsScreenPoint(point)) return;
    parts.ForEachGraphic([&](Graphic& graphic) {
        if (graphic.RaycastTarget() && graphic.HitTest(point)) hits.push_back({&graphic, &object, canvas});
    });
    for (SceneObject* child : object.Children()) CollectHits(*child, point, canvas, hits);
}

} // namespace

std::vector<UiSystem::RaycastHit> UiSystem::RaycastAll(Vector2 screenPoint) const
{
    std::vector<RaycastHit> hits;
    for (Canvas* canvas : Canvases()) CollectHits(canvas->Owner(), screenPoint, canvas, hits);
    // Drawn last is on top.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

// Only the topmost graphic counts. If its object handles no events, the search goes on to its
// parents and not to graphics lying behind it.
SceneObject* UiSystem::Raycast(Vector2 screenPoint) const
{
    const auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().Object;
}

bool UiSystem::IsPointerOverUi(int pointerId) const
{
    const PointerEventData* p = Pointer(pointerId);
    if (!p) return false;
    // A press or drag that began on the interface still counts after the pointer has slid off it.
    return p->PointerCurrentRaycast || p->PointerPress || p->PointerDrag;
}

const PointerEventData* UiSystem::Pointer(int pointerId) const
{
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second->data;
}

// ---- pointer routing ----

void UiSystem::RoutePointers()
{
    Input& input = _engine.GetInput();
    // Finger ids reported this frame; held pointers missing from it are released as canceled after
    // the loop.
    std::vector<int> seen;
    for (const Touch& touch : input.Touches()) {
        const int id = touch.fingerId;
        seen.push_back(id);
        auto it = _pointers.find(id);
        switch (touch.phase) {
        case TouchPhase::Began: {
            if (it != _pointers.end()) {
                // A new press on a finger id still held: the old one ended unseen.
                ProcessRelease(*it->second, it->second->data.Position, true);
                _pointers.erase(it);
            }
            auto state = std::make_unique<PointerState>();
            state->data.PointerId = id;
            state->data.Position = touch.position;
            // Taken before the pointer is moved into the map. The state itself stays where it is
            // on the heap, so the reference remains valid.
            PointerState& s = *state;
            _pointers[id] = std::move(state);
            ProcessPress(s, touch.position);
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (it != _pointers.end()) ProcessMove(*it->second, touch.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (it != _pointers.end()) {
                const bool canceled = touch.phase == TouchPhase::Canceled;
                // The last movement is handled first, so a drag receives its final Delta before
                // EndDrag. A canceled touch skips this.
                if (!canceled) ProcessMove(*it->second, touch.position);
                ProcessRelease(*it->second, touch.position, canceled);
                _pointers.erase(id);
            }
            break;
        }
    }
    // Fingers that vanished without an end (the input was cleared).
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        const int id = it->first;
        // The mouse has an entry in the same map but is never among the touches; the sign test
        // keeps it from being released here.
        if (id >= 0 && std::find(seen.begin(), seen.end(), id) == seen.end()) {
            ProcessRelease(*it->second, it->second->data.Position, true);
            it = _pointers.erase(it);
        } else {
            ++it;
        }
    }

    // The mouse: hover whenever it has been used, and the left button as a pointer.
    const Vector2 mouse = input.MousePosition();
    const bool down = input.MouseButtonDown(MouseButton::Left);
    const bool up = input.MouseButtonUp(MouseButton::Left);
    auto mit = _pointers.find(PointerEventData::MOUSE_POINTER_ID);
    if (mit == _pointers.end()) {
        // Until the mouse moves or clicks it is not there (touch devices report it at 0, 0).
        if (!down && !up && !input.MouseButtonHeld(MouseButton::Left) && mouse == Vector2{}) return;
        auto state = std::make_unique<PointerState>();
        state->data.PointerId = PointerEventData::MOUSE_POINTER_ID;
        state->data.Position = mouse;
        mit = _pointers.emplace(PointerEventData::MOUSE_POINTER_ID, std::move(state)).first;
    }
    PointerState& m = *mit->second;
    // Moving first brings hover and Position up to date, so a press in the same frame starts with
    // a Delta of zero. Press and release are then tested in turn, so a click that begins and ends
    // within one frame is not lost.
    ProcessMove(m, mouse);
    if (down && !m.data.Pressed) ProcessPress(m, mouse);
    if (up && m.data.Pressed) ProcessRelease(m, mouse, false);
}

// Sends exit and enter events only for the part of the tree that changed. Moving from C to D, both
// children of B, finds B as the common object, so C gets the exit, D the enter and B nothing. With
// over null, the old object and all its parents get an exit.
void UiSystem::UpdateHover(PointerState& state, SceneObject* over)
{
    PointerEventData& d = state.data;
    SceneObject* old = d.PointerEnter.Get();
    if (old == over) return;
    // The deepest object that both the old and the new hovered objects lie in keeps the pointer.
    SceneObject* common = nullptr;
    for (SceneObject* a = old; a && !common; a = a->Parent()) {
        for (SceneObject* b = over; b; b = b->Parent()) {
            if (a == b) {
                common = a;
                break;
            }
        }
    }
    // Both lists are complete before any event goes out, and hold Refs, because a handler may
    // destroy objects or move them in the tree.
    std::vector<Ref<SceneObject>> exits;
    for (SceneObject* o = old; o && o != common; o = o->Parent()) exits.emplace_back(o);
    std::vector<Ref<SceneObject>> enters;
    for (SceneObject* o = over; o && o != common; o = o->Parent()) enters.emplace_back(o);
    d.PointerEnter = over;
    for (const auto& o : exits) Send(o.Get(), PointerEventType::PointerExit, d);
    for (const auto& o : enters) Send(o.Get(), PointerEventType::PointerEnter, d);
}

void UiSystem::ProcessPress(PointerState& state, Vector2 position)
{
    PointerEventData& d = state.data;
    d.Delta = position - d.Position;
    d.Position = position;
    d.PressPosition = position;
    d.Pressed = true;
    d.Dragging = false;
    d.EligibleForClick = true;
    d.PressTime = _engine.Time().GameTime();
    SceneObject* hit = Raycast(position);
    d.PointerCurrentRaycast = hit;
    UpdateHover(state, hit);

    // The nearest PointerDown handler becomes the pressed object. Failing that, the nearest click
    // handler is remembered without being sent anything, so it can still get its click on release.
    SceneObject* press = FindHandler(hit, PointerEventType::PointerDown);
    if (press) Send(press, PointerEventType::PointerDown, d);
    else press = FindHandler(hit, PointerEventType::PointerClick);
    d.PointerPress = press;
    // Searched from the hit and not from the pressed object, so the two may differ: on a button
    // inside a scroll view the button is pressed while the scroll view waits for a drag.
    SceneObject* drag = FindHandler(hit, PointerEventType::Drag);
    d.PointerDrag = drag;
    if (drag) {
        // FindHandler also looks at parents, so the comparison makes sure that only the drag
        // target itself is told, never an object above it.
        if (SceneObject* init = FindHandler(drag, PointerEventType::InitializePotentialDrag); init == drag) {
            Send(drag, PointerEventType::InitializePotentialDrag, d);
        }
    }
}

void UiSystem::ProcessMove(PointerState& state, Vector2 position)
{
    PointerEventData& d = state.data;
    d.Delta = position - d.Position;
    d.Position = position;
    const bool touch = d.PointerId >= 0;
    // A finger that is not pressed has no hover; the mouse goes on and updates it.
    if (touch && !d.Pressed) return;
    SceneObject* hit = Raycast(position);
    d.PointerCurrentRaycast = hit;
    UpdateHover(state, hit);
    if (!d.Pressed) return;

    SceneObject* drag = d.PointerDrag.Get();
    if (!drag) return;
    if (!d.Dragging) {
        // The threshold is in canvas units and is scaled to pixels: a threshold of 10 at scale 2
        // would need 20 pixels, compared as squares (400) to spare the root.
        const float threshold = PointerRules::DRAG_THRESHOLD * CanvasScaleAt(drag);
        if ((d.Position - d.PressPosition).SquaredLength() < threshold * threshold) return;
        d.Dragging = true;
        Send(drag, PointerEventType::BeginDrag, d);
        SceneObject* press = d.PointerPress.Get();
        // An object that is both pressed and dragged keeps its press, and its click is then
        // decided on release.
        if (press && press != drag) {
            // The drag takes over: the press ends without a click.
            Send(press, PointerEventType::PointerUp, d);
            d.EligibleForClick = false;
            d.PointerPress = nullptr;
        }
    }
    // The target is read again because a handler above may have changed or destroyed it. The first
    // Drag follows BeginDrag at once and carries only this frame's Delta, not the distance covered
    // since the press. A pointer at rest sends nothing.
    if (d.Dragging && !(d.Delta == Vector2{})) Send(d.PointerDrag.Get(), PointerEventType::Drag, d);
}

// Sends PointerUp, then the click, then Drop, then EndDrag. A canceled release has no hit and
// sends neither click nor Drop, but PointerUp and EndDrag still go out so that handlers can end
// what they began.
void UiSystem::ProcessRelease(PointerState& state, Vector2 position, bool canceled)
{
    PointerEventData& d = state.data;
    d.Position = position;
    SceneObject* hit = canceled ? nullptr : Raycast(position);
    d.PointerCurrentRaycast = hit;

    SceneObject* press = d.PointerPress.Get();
    if (press) Send(press, PointerEventType::PointerUp, d);
    if (!canceled && press && d.EligibleForClick) {
        const float tolerance = PointerRules::CLICK_SLIDE_TOLERANCE * CanvasScaleAt(press);
        const bool near = (d.Position - d.PressPosition).SquaredLength() <= tolerance * tolerance;
        // A click needs the release to be over the same click handler, or close enough to the
        // press point; the second case forgives a small slide past the object's edge.
        if (FindHandler(hit, PointerEventType::PointerClick) == press || near) {
            Send(press, PointerEventType::PointerClick, d);
        }
    }
    if (d.Dragging) {
        if (!canceled) {
            if (SceneObject* drop = FindHandler(hit, PointerEventType::Drop)) Send(drop, PointerEventType::Drop, d);
        }
        Send(d.PointerDrag.Get(), PointerEventType::EndDrag, d);
    }
    // Cleared only after the events above, whose handlers are given this data. The mouse keeps its
    // state between presses, so anything left here would carry into the next one.
    d.Pressed = false;
    d.Dragging = false;
    d.EligibleForClick = false;
    d.PointerPress = nullptr;
    d.PointerDrag = nullptr;
    // A finger leaves with its release; the mouse stays where it is.
    UpdateHover(state, d.PointerId >= 0 ? nullptr : hit);
}

bool UiSystem::IsMouseOverButton() const
{
    const PointerEventData* mouse = Pointer(PointerEventData::MOUSE_POINTER_ID);
    if (!mouse) return false;
    for (const SceneObject* o = mouse->PointerEnter.Get(); o; o = o->Parent()) {
        // The nearest button decides alone: if it is disabled or not interactable the answer is
        // false, even when a usable button lies further up.
        if (const Button* button = o->GetComponent<Button>()) return button->IsActiveAndEnabled() && button->IsInteractable();
    }
    return false;
}

void UiSystem::UpdateCursor()
{
    IWindow* window = _engine.Window();
    if (!window) return;
    const CursorShape wanted = IsMouseOverButton() ? CursorShape::Hand : CursorShape::Arrow;
    // The window is called only when the shape changes, not every frame.
    if (wanted == _cursor) return;
    _cursor = wanted;
    window->SetCursor(wanted);
}

} // namespace engine
