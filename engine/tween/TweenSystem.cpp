/*
 * Animates numbers, colours and transforms of scene objects over time. Starting a tween appends a
 * record through Add and returns a Builder, which looks the record up by id for each setting, so
 * settings on an ended tween do nothing. Tick takes a record through its delay, start value, eased
 * writes and completion. Cancelling and finishing only mark a record dead; Tick erases the dead
 * ones after its loop, because writers and completions can start or cancel tweens while it runs.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {

// Frame durations are float sums; a tween due within a microsecond counts as due.
constexpr float DUE_TOLERANCE = 1e-6f;

} // namespace

void TweenSystem::Init(std::size_t capacity)
{
    if (capacity > _capacity) _capacity = capacity;
}

TweenSystem::Record& TweenSystem::Add(SceneObject& owner, Kind kind, float duration)
{
    // Records still counted here may have ended this pass; close enough for a warning.
    if (_capacity > 0 && _records.size() >= _capacity && !_warnedCapacity) {
        Log::Warning("TweenSystem: more than " + std::to_string(_capacity) +
                     " tweens at once; raise the capacity given to Init");
        // Nothing resets this flag, so the warning appears at most once per system, even if Init
        // raises the capacity later.
        _warnedCapacity = true;
    }
    Record& r = _records.emplace_back();
    r.id = _nextId++;
    r.owner = Ref<SceneObject>(&owner);
    r.kind = kind;
    // Written so that a NaN duration also becomes 0, like a negative one.
    r.duration = duration > 0.0f ? duration : 0.0f;
    return r;
}

// Treats a dead record as missing, so a tween counts as ended from the moment it is marked, even
// while its record still waits to be erased.
TweenSystem::Record* TweenSystem::Find(int id)
{
    if (id < 0) return nullptr;
    auto it = std::lower_bound(_records.begin(), _records.end(), id,
                               [](const Record& r, int value) { return r.id < value; });
    if (it == _records.end() || it->id != id || it->dead) return nullptr;
    return &*it;
}

const TweenSystem::Record* TweenSystem::Find(int id) const { return const_cast<TweenSystem*>(this)->Find(id); }

TweenSystem::Builder& TweenSystem::Builder::SetDelay(float seconds)
{
    if (Record* r = _system->Find(_id)) r->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenSystem::Builder& TweenSystem::Builder::SetEase(Ease ease)
{
    if (Record* r = _system->Find(_id)) {
        r->ease = ease;
        // Tick prefers a curve whenever one is present, so it has to go for the named ease to take
        // effect. The last SetEase call wins, whichever overload it is.
        r->curve.reset();
    }
    return *this;
}

TweenSystem::Builder& TweenSystem::Builder::SetEase(const AnimationCurve& curve)
{
    if (Record* r = _system->Find(_id)) r->curve = curve;
    return *this;
}

TweenSystem::Builder& TweenSystem::Builder::SetPingPong()
{
    if (Record* r = _system->Find(_id)) r->pingPong = true;
    return *this;
}

TweenSystem::Builder& TweenSystem::Builder::OnComplete(std::function<void()> action)
{
    if (Record* r = _system->Find(_id)) r->onComplete = std::move(action);
    return *this;
}

TweenSystem::Builder TweenSystem::Value(SceneObject& owner, float from, float to, float duration,
                                        std::function<void(float)> onUpdate)
{
    Record& r = Add(owner, Kind::Value, duration);
    r.from[0] = from;
    r.to[0] = to;
    r.fromKnown = true;
    r.floatWriter = std::move(onUpdate);
    return {*this, r.id};
}

TweenSystem::Builder TweenSystem::Alpha(SceneObject& owner, float from, float to, float duration,
                                        std::function<void(float)> onUpdate)
{
    return Value(owner, from, to, duration, std::move(onUpdate));
}

TweenSystem::Builder TweenSystem::ColorTo(SceneObject& owner, Color from, Color to, float duration,
                                          std::function<void(const Color&)> onUpdate)
{
    Record& r = Add(owner, Kind::Color, duration);
    const float f[4] = {from.r, from.g, from.b, from.a};
    const float t[4] = {to.r, to.g, to.b, to.a};
    std::copy(f, f + 4, r.from);
    std::copy(t, t + 4, r.to);
    r.fromKnown = true;
    r.colorWriter = std::move(onUpdate);
    return {*this, r.id};
}

TweenSystem::Builder TweenSystem::Move(SceneObject& owner, Vector3 to, float duration)
{
    // fromKnown stays false here, so Tick reads the start from the transform on the first step
    // past the delay.
    Record& r = Add(owner, Kind::Move, duration);
    r.to[0] = to.x;
    r.to[1] = to.y;
    r.to[2] = to.z;
    return {*this, r.id};
}

TweenSystem::Builder TweenSystem::MoveLocal(SceneObject& owner, Vector3 to, float duration)
{
    Builder b = Move(owner, to, duration);
    // Move has just added this live record, so Find cannot return null. Changing the kind is
    // enough, as ReadStart and Write both choose the transform property by it.
    Find(b.Id())->kind = Kind::MoveLocal;
    return b;
}

TweenSystem::Builder TweenSystem::ScaleLocal(SceneObject& owner, Vector3 to, float duration)
{
    Builder b = Move(owner, to, duration);
    Find(b.Id())->kind = Kind::Scale;
    return b;
}

TweenSystem::Builder TweenSystem::RotateLocal(SceneObject& owner, float toDegrees, float duration)
{
    Record& r = Add(owner, Kind::Rotate, duration);
    r.to[0] = toDegrees;
    return {*this, r.id};
}

TweenSystem::Builder TweenSystem::DelayedCall(SceneObject& owner, float delay, std::function<void()> action)
{
    // With zero duration the record is due as soon as its delay is over, and the action runs as
    // its completion. Calling OnComplete on the returned Builder therefore replaces the action.
    Record& r = Add(owner, Kind::Call, 0.0f);
    r.delay = delay > 0.0f ? delay : 0.0f;
    r.fromKnown = true;
    r.onComplete = std::move(action);
    return {*this, r.id};
}

void TweenSystem::Cancel(SceneObject& owner, int id)
{
    Record* r = Find(id);
    if (!r || r->owner.GetHandle() != owner.GetHandle()) return;
    // Erasing here could invalidate the record reference that Tick holds when a writer or
    // completion cancels a tween, so the record is only marked.
    r->dead = true;
    _hasDead = true;
}

void TweenSystem::CancelAll(SceneObject& owner)
{
    for (Record& r : _records) {
        if (!r.dead && r.owner.GetHandle() == owner.GetHandle()) {
            r.dead = true;
            _hasDead = true;
        }
    }
}

bool TweenSystem::IsRunning(int id) const { return Find(id) != nullptr; }

bool TweenSystem::IsTweening(const SceneObject& owner) const
{
    return std::any_of(_records.begin(), _records.end(),
                       [&](const Record& r) { return !r.dead && r.owner.GetHandle() == owner.GetHandle(); });
}

std::size_t TweenSystem::RunningCount() const
{
    return static_cast<std::size_t>(
        std::count_if(_records.begin(), _records.end(), [](const Record& r) { return !r.dead; }));
}

void TweenSystem::ReadStart(Record& r, SceneObject& owner)
{
    const engine::Transform& t = owner.Transform();
    Vector3 v;
    switch (r.kind) {
    case Kind::Move: v = t.Position(); break;
    case Kind::MoveLocal: v = t.LocalPosition(); break;
    case Kind::Scale: v = t.LocalScale(); break;
    case Kind::Rotate: v = Vector3(t.LocalRotation(), 0.0f, 0.0f); break;
    default: return;
    }
    r.from[0] = v.x;
    r.from[1] = v.y;
    r.from[2] = v.z;
}

void TweenSystem::Write(Record& r, SceneObject& owner, float p)
{
    // A custom curve may give a p outside 0..1, and the result then goes past from or to: from 0
    // to 10 with p = 1.1 writes 11.
    auto lerp = [&](int i) { return r.from[i] + (r.to[i] - r.from[i]) * p; };
    engine::Transform& t = owner.Transform();
    switch (r.kind) {
    case Kind::Call: break;
    case Kind::Value:
        if (r.floatWriter) r.floatWriter(lerp(0));
        break;
    case Kind::Color:
        if (r.colorWriter) r.colorWriter(Color(lerp(0), lerp(1), lerp(2), lerp(3)));
        break;
    case Kind::Move: t.SetPosition({lerp(0), lerp(1), lerp(2)}); break;
    case Kind::MoveLocal: t.SetLocalPosition({lerp(0), lerp(1), lerp(2)}); break;
    case Kind::Scale: t.SetLocalScale({lerp(0), lerp(1), lerp(2)}); break;
    case Kind::Rotate: t.SetLocalRotation(lerp(0)); break;
    }
}

void TweenSystem::Tick(float deltaSeconds)
{
    if (!(deltaSeconds > 0.0f)) deltaSeconds = 0.0f;
    // The count is fixed before the loop, so tweens started by a writer or completion land behind
    // it and first advance in the next pass.
    const std::size_t count = _records.size();
    for (std::size_t i = 0; i < count && i < _records.size(); ++i) {
        // Writers and completions may add records; the deque keeps this one in place.
        Record& r = _records[i];
        if (r.dead) continue;
        SceneObject* owner = r.owner.Get();
        if (!owner) {
            r.dead = true;
            _hasDead = true;
            continue;
        }
        float step = deltaSeconds;
        if (r.delay > 0.0f) {
            // With a delay of 0.05 and steps of 0.03, the first pass leaves 0.02 to wait; the
            // second uses that up and passes the other 0.01 on to the animation.
            if (step + DUE_TOLERANCE < r.delay) {
                r.delay -= step;
                continue;
            }
            step -= r.delay;
            // The tolerance can let through a step slightly shorter than the delay, which would
            // otherwise carry a negative time into elapsed.
            if (step < 0.0f) step = 0.0f;
            r.delay = 0.0f;
        }
        if (!r.fromKnown) {
            ReadStart(r, *owner);
            r.fromKnown = true;
        }
        r.elapsed += step;
        const float total = r.pingPong ? r.duration * 2.0f : r.duration;
        if (r.elapsed + DUE_TOLERANCE >= total) {
            // Final value (ping-pong ends where it began), removal, then the completion.
            const float endProgress = r.pingPong ? 0.0f : 1.0f;
            // A custom curve need not give 0 or 1 at its ends. The last write uses what the curve
            // returns there, so a curve ending at 0.5 leaves the value halfway.
            const float eased = r.curve ? r.curve->Evaluate(endProgress) : Evaluate(r.ease, endProgress);
            Write(r, *owner, eased);
            if (r.dead) continue; // the writer cancelled it
            r.dead = true;
            _hasDead = true;
            // The record is already dead, so IsRunning gives false for this tween inside the
            // action. Moving the function into a local keeps it alive while it runs, even if it
            // calls Clear.
            std::function<void()> done = std::move(r.onComplete);
            r.onComplete = nullptr;
            if (done) done();
            continue;
        }
        float progress = r.duration > 0.0f ? r.elapsed / r.duration : 1.0f;
        // Only ping-pong gets past 1 here, since a plain tween has completed by then. With
        // duration 1 and elapsed 1.4, progress folds back to 0.6 on the return trip.
        if (progress > 1.0f) progress = 2.0f - progress;
        const float eased = r.curve ? r.curve->Evaluate(progress) : Evaluate(r.ease, progress);
        Write(r, *owner, eased);
    }
    if (_hasDead) {
        std::erase_if(_records, [](const Record& r) { return r.dead; });
        _hasDead = false;
    }
}

void TweenSystem::Clear()
{
    // _nextId is left alone, so an id kept from before the clear cannot match a tween started
    // afterwards.
    _records.clear();
    _hasDead = false;
}

} // namespace engine
