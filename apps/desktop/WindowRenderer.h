#pragma once

#include <memory>

namespace gl {
class GlRenderer;
}
namespace sdl {
class SdlWindow;
}

// The GL renderer of the game's window, tied to it both ways: each frame asks the window what
// its buffer still holds, so that only what changed since is drawn, and the window asks the
// renderer what the frame drew, so that only that is copied to the screen where frames reach
// it as copies. Check Ok() on the result.
std::unique_ptr<gl::GlRenderer> MakeWindowRenderer(sdl::SdlWindow& window);
