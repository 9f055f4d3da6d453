#pragma once

// The one throttle for every user interaction of the menus, the in-game menu and the back key.
// Small children tap fast and often: an interaction less than MINIMUM_GAP_BETWEEN_INTERACTIONS
// seconds after the last accepted one is dropped, and while Block is set (panel transitions, the
// end-of-game celebration) every interaction is dropped. Time is the engine's real-time clock.
class InteractionSpacer {
public:
    static constexpr float MINIMUM_GAP_BETWEEN_INTERACTIONS = 0.3f;

    // While true every interaction is dropped; transitions set and clear it directly.
    static inline bool Block = false;

    // True: drop this interaction. False: it is accepted and recorded as the last one.
    static bool IsTooNarrow();

    // Back to the state at program start (between test worlds).
    static void ResetStatics();

private:
    // Real time of the last accepted interaction; -1 lets the very first one through. Kept in
    // float seconds, so a gap summed from frame durations that should be 0.3 compares as 0.3.
    static inline float _lastInteraction = -1.0f;
};
