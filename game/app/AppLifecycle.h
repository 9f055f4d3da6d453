#pragma once

#include "engine/platform/AppEvent.h"

// The game's answer to the platform's lifecycle events. Going to the background saves the
// puzzle in play, pauses the sound and stops drawing (a phone may end the app there without
// another word); coming back resumes both. The app being ended saves the puzzle, and a lost
// GPU has every texture uploaded again. The application root hands the events over.
class AppLifecycle {
public:
    static void OnAppEvent(engine::AppEvent event);
    // Writes the puzzle in play now if it changed since its last save (leaving the game, the
    // window closing, the process asked to end).
    static void SaveProgress();

    static bool InBackground() { return _inBackground; }
    static void ResetStatics();

private:
    static inline bool _inBackground = false;
};
