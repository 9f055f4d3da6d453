#pragma once

// The one throttle for every user interaction of the menus, the in-game menu and the back key.
// Small children tap fast and often: an interaction less than MINIMUM_GAP_BETWEEN_INTERACTIONS
// seconds after the last accepted one is dropped, and while any hold on the block is held (panel
// transitions, the end-of-game celebration) every interaction is dropped. Time is the engine's
// real-time clock.
class InteractionSpacer {
public:
    static constexpr float MINIMUM_GAP_BETWEEN_INTERACTIONS = 0.3f;

    // One reason to block every interaction. The block stands while at least one hold is held; a
    // hold lets go when it is released, moved over or destroyed with whatever keeps it (a view, a
    // running sequence), so no path can leave the interface blocked for good. Releasing twice, or
    // releasing a moved-from or empty hold, does nothing.
    class Hold {
    public:
        Hold() = default;
        ~Hold() { Release(); }
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        void Release();
        bool Held() const { return _held; }

    private:
        explicit Hold(unsigned generation) : _held(true), _generation(generation) {}

        bool _held = false;
        // The reset count when taken: a hold from before a reset gives back nothing.
        unsigned _generation = 0;

        friend class InteractionSpacer;
    };

    // Blocks every interaction until the returned hold lets go.
    [[nodiscard]] static Hold BlockInteractions();
    // True while any hold is held.
    static bool Blocked() { return _holds > 0; }

    // True: drop this interaction. False: it is accepted and recorded as the last one.
    static bool IsTooNarrow();

    // Back to the state at program start (between test worlds): no block, no last interaction.
    static void ResetStatics();

private:
    static void EnsureResetRegistered();

    static inline int _holds = 0;
    static inline unsigned _generation = 0;
    // Real time of the last accepted interaction; -1 lets the very first one through. Kept in
    // float seconds, so a gap summed from frame durations that should be 0.3 compares as 0.3.
    static inline float _lastInteraction = -1.0f;
};
