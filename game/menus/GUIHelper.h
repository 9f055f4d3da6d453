#pragma once

#include <functional>

namespace engine {
class Button;
}

// The one way buttons of the menus and the in-game menu are wired: every click goes through the
// global interaction throttle, and the action runs only for an accepted interaction. The wiring
// makes no sound; each action plays its own click where it wants one.
class GUIHelper {
public:
    // Adds one listener to the button's click event; connecting a button twice adds two.
    static void Connect(engine::Button& button, std::function<void()> action);
};
