#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

namespace engine {

class SceneObject;

// Tweens: values animated over a duration, each owned by a scene object and known by an id.
// Timing rules, the same for every tween:
// - A tween advances in every tween pass that begins after it was started, including the pass
//   of the frame it was started in; extra time past the delay carries into the animation.
// - During the delay nothing is written. Transform tweens read their start value when the delay
//   is over (so a change made during the delay is respected); value and colour tweens are given
//   their start value.
// - A zero duration completes in the first pass after the delay, never inside the call that
//   started it.
// - Ping-pong plays there and back once and ends on the start value.
// - At the end: write the final value, remove the tween, then run onComplete, which may start or
//   cancel tweens.
// - A tween whose owner is gone is dropped quietly, without its completion.
class TweenSystem {
public:
    // Sets how many tweens may run at once before the system warns (it still grows past that).
    // Later calls only raise the capacity; running tweens are kept.
    void Init(std::size_t capacity);
    bool IsInitialized() const { return _capacity > 0; }
    std::size_t Capacity() const { return _capacity; }

    // Chained settings of a just-started tween; converts to its id.
    class Builder {
    public:
        Builder(TweenSystem& system, int id) : _system(&system), _id(id) {}
        Builder& SetDelay(float seconds);
        Builder& SetEase(Ease ease);
        Builder& SetEase(const AnimationCurve& curve);
        // There and back once: the tween takes twice its duration and ends on its start value.
        Builder& SetPingPong();
        Builder& OnComplete(std::function<void()> action);
        int Id() const { return _id; }
        operator int() const { return _id; }

    private:
        TweenSystem* _system;
        int _id;
    };

    Builder Value(SceneObject& owner, float from, float to, float duration, std::function<void(float)> onUpdate);
    // World position.
    Builder Move(SceneObject& owner, Vector3 to, float duration);
    Builder MoveLocal(SceneObject& owner, Vector3 to, float duration);
    Builder ScaleLocal(SceneObject& owner, Vector3 to, float duration);
    // Local rotation about z, in degrees (no wrap: 350 to 10 turns back through 180).
    Builder RotateLocal(SceneObject& owner, float toDegrees, float duration);
    Builder ColorTo(SceneObject& owner, Color from, Color to, float duration,
                    std::function<void(const Color&)> onUpdate);
    Builder Alpha(SceneObject& owner, float from, float to, float duration, std::function<void(float)> onUpdate);
    // Runs the action after the delay (a tween that writes nothing).
    Builder DelayedCall(SceneObject& owner, float delay, std::function<void()> action);

    // Never runs the completion; nothing happens for -1, an unknown or ended id, or an id that
    // belongs to another owner.
    void Cancel(SceneObject& owner, int id);
    void CancelAll(SceneObject& owner);
    bool IsRunning(int id) const;
    bool IsTweening(const SceneObject& owner) const;
    std::size_t RunningCount() const;

    // One pass: advances every tween that existed when the pass began by deltaSeconds.
    void Tick(float deltaSeconds);
    // Forgets every tween without running completions.
    void Clear();

    static constexpr int NONE = -1;

private:
    enum class Kind { Call, Value, Color, Move, MoveLocal, Scale, Rotate };
    struct Record {
        int id = NONE;
        Ref<SceneObject> owner;
        Kind kind = Kind::Call;
        float from[4] = {};
        float to[4] = {};
        bool fromKnown = false;
        float delay = 0.0f;
        float duration = 0.0f;
        float elapsed = 0.0f;
        Ease ease = Ease::Default;
        std::optional<AnimationCurve> curve;
        bool pingPong = false;
        bool dead = false;
        std::function<void(float)> floatWriter;
        std::function<void(const Color&)> colorWriter;
        std::function<void()> onComplete;
    };

    Record& Add(SceneObject& owner, Kind kind, float duration);
    Record* Find(int id);
    const Record* Find(int id) const;
    void Write(Record& record, SceneObject& owner, float progress);
    void ReadStart(Record& record, SceneObject& owner);

    // Ordered by id (ids only grow), so lookups are binary searches; a deque keeps records in
    // place while a writer or completion starts new tweens.
    std::deque<Record> _records;
    std::size_t _capacity = 0;
    bool _warnedCapacity = false;
    int _nextId = 0;
    bool _hasDead = false;
};

} // namespace engine
