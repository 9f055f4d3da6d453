#pragma once

#include "engine/core/Math.h"

#include <string>

namespace engine {

enum class RuntimePlatform { Android, IPhone, Linux, Windows, MacOS, WebGL, Headless };

// The device the game runs on: screen, locale, model, and the two ways out of the app.
class IDevice {
public:
    virtual ~IDevice() = default;

    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // Dots per inch; 0 when the device does not report it.
    virtual float Dpi() const = 0;
    // The part of the screen free of notches and rounded corners, in pixels from the
    // bottom-left corner.
    virtual Rect SafeArea() const = 0;
    // The system language as a tag such as "en-US" or "de"; empty when unknown.
    virtual std::string SystemLanguage() const = 0;
    virtual std::string DeviceModel() const = 0;
    virtual RuntimePlatform Platform() const = 0;

    // Opens the address in the system's web browser.
    virtual void OpenURL(const std::string& url) = 0;
    // Whether the system has a dialog of its own for choosing a picture file (a browser's file
    // chooser), and opens it; the files chosen in it arrive as files dropped on the window
    // (Input::DroppedFiles). Nothing where there is none.
    virtual bool HasPictureChooser() const { return false; }
    virtual void OpenPictureChooser() {}
    // Asks the application to end after the current frame.
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
};

} // namespace engine
