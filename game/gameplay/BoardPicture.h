#pragma once

#include <cstdint>

namespace engine {
class Component;
class SpriteRenderer;
} // namespace engine

// The board kept as one picture while the camera zooms over it and nothing on it moves (the
// celebration's close-up, the last of the start's zoom out): the snap preview and every piece are
// drawn once into it, at the fineness of the closest view, and the picture is laid through the
// moving camera each frame instead of the board. A piece that leaves it (to pulse) is drawn on
// its own over it until it joins it again; only those changes are drawn into it anew. Ending it
// draws the board as sprites again and lets the renderer free the picture.
class BoardPicture {
public:
    // Starts the picture with the whole board in it, on the pixels the main camera has at the
    // orthographic size `closestZoom`; `from` is any component of the engine. Does nothing while
    // one is on.
    void Begin(const engine::Component& from, float closestZoom);
    void End(const engine::Component& from);
    bool Active() const { return _id != 0; }

    // A sprite drawn into the picture from now on (while it is on), or on its own again.
    void Join(engine::SpriteRenderer& sprite) const;
    static void Leave(engine::SpriteRenderer& sprite);

private:
    std::uint32_t _id = 0;
};
