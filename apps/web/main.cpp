// The browser app: the desktop's windowed game (WindowedApp, FrameLoop) on a canvas, its frames
// paced by the browser's animation frames, its data in the packaged /data folder and its saves
// in /prefs, which the page keeps in the browser's storage (web/index.html).
#include "FrameLoop.h"
#include "RedrawFilter.h"
#include "WebProbe.h"
#include "WindowedApp.h"
#include "engine/core/Log.h"
#include "backends/sdl2/SdlDevice.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

namespace {

constexpr const char* DATA_FOLDER = "/data";
constexpr const char* PREFS_FOLDER = "/prefs";

// Lives for the page's lifetime: the browser calls back into it after main has returned.
WindowedApp* app = nullptr;

void BrowserFrame()
{
    FrameLoop& loop = app->Loop();
    if (loop.ShouldStop()) {
        // The game quit (the back key on the title): it saves, and the page stays as it is.
        emscripten_cancel_main_loop();
        app->Close();
        EM_ASM(if (Module.lurvStopped) Module.lurvStopped(););
        return;
    }
    loop.Tick();
    if (app->Filter().LastFrameDrawn()) WebProbeFrameDrawn(app->Renderer().LastFrameStats());
}

// Tells the game that the page was hidden or shown again, as a phone tells it that the app went
// to the background, and runs a frame at once: a hidden page gets no animation frames, and the
// game saves its puzzle in play in that frame.
void SendAppEvent(SDL_EventType type)
{
    if (!app) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
    app->Loop().RunFrame();
}

} // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void lurv_page_hidden() { SendAppEvent(SDL_APP_WILLENTERBACKGROUND); }
EMSCRIPTEN_KEEPALIVE void lurv_page_shown() { SendAppEvent(SDL_APP_DIDENTERFOREGROUND); }

// A picture the page's file chooser (or a drop on the canvas) wrote into the file system: the
// game takes it as a file dropped on its window, at the next frame.
EMSCRIPTEN_KEEPALIVE void lurv_file_chosen(const char* path)
{
    if (!path || !*path) return;
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(path);
    if (SDL_PushEvent(&event) != 1) SDL_free(event.drop.file);
}
}

int main()
{
    // Keys go to the game only while its canvas has the focus, so the browser's own keys keep
    // working everywhere else on the page.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    DesktopOptions options;
    options.DataDir = DATA_FOLDER;
    options.PrefsDir = PREFS_FOLDER;
    // Fingers on a touch screen and mouse drags both move pieces, as fingers.
    options.Touch = true;
    AppPaths paths;
    std::string error;
    if (!ResolveAppPaths(options, paths, error)) {
        engine::Log::Error("lurvanetto: " + error);
        return 1;
    }
    app = new WindowedApp();
    if (!app->Open(options, paths, error)) {
        engine::Log::Error("lurvanetto: " + error);
        delete app;
        app = nullptr;
        return 1;
    }
    // The grown-ups' photo panel opens the page's file chooser; the browser lets a page do so
    // only soon after a touch or click, and the panel asks in the frame that handles the tap.
    app->Device().SetPictureChooser([] { EM_ASM(if (Module.lurvChoosePicture) Module.lurvChoosePicture();); });
    EM_ASM(if (Module.lurvStarted) Module.lurvStarted(););
    // 0 frames per second: the browser's animation frames pace the loop.
    emscripten_set_main_loop(BrowserFrame, 0, false);
    return 0;
}
