#pragma once

#include "game/gameplay/MouseTouchInputs.h"

#include <optional>

namespace engine {
class Input;
}

// Turns the engine's touches or mouse buttons of the current frame into one list of pointer
// samples, so the drag input never reads either itself. Touches serve on phones and tablets,
// the mouse buttons on a desktop build. The one list is kept for the whole run and refilled at
// every sampling, so it stops allocating once it has grown to the most pointers seen.
class MouseTouchInputController {
public:
    // Samples the current frame of the current engine into the shared list and returns it.
    static MouseTouchInputs& GetInputs();
    // The same sampling from a given input snapshot.
    static MouseTouchInputs& GetInputs(const engine::Input& input);
    // The fingers lifted in this frame of a snapshot, each at the spot where it left the screen
    // (for the mouse: a button released, at the pointer). A lift that comes with a last move in
    // the same frame carries that move. Kept in a list of its own, apart from GetInputs.
    static MouseTouchInputs& GetLiftedInputs(const engine::Input& input);
    // The first sample of the last GetInputs with that finger, or none. Does not sample.
    static std::optional<MouseTouchInput> GetInputWithFingerID(int fingerID);

    // Whether touches or the mouse are read. By default a desktop build reads the mouse; a
    // desktop run that emulates a touch device (or a test driving fingers) switches to touches.
    // An empty value goes back to the build's default.
    static void SetUseTouchesOverride(std::optional<bool> useTouches);
    static bool UsesTouches();

private:
    static MouseTouchInputs _inputs;
    static MouseTouchInputs _lifted;
    static std::optional<bool> _useTouchesOverride;
};
