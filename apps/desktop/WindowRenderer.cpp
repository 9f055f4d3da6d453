/*
 * Creates the renderer and links it to the window with two callbacks, so neither may call the
 * other once that one is destroyed.
 */
#include "WindowRenderer.h"

#include "backends/gl/GlRenderer.h"
#include "backends/sdl2/SdlWindow.h"

std::unique_ptr<gl::GlRenderer> MakeWindowRenderer(sdl::SdlWindow& window)
{
    gl::GlRenderer::Options options;
    options.targetAge = [&window] { return window.TargetAge(); };
    auto renderer = std::make_unique<gl::GlRenderer>(options);
    window.UseSoftwareGl(renderer->Ok() && renderer->IsSoftware());
    window.SetDrawnArea([r = renderer.get()](std::vector<engine::Rect>& rects) {
        const std::optional<gl::Damage>& drawn = r->LastDrawn();
        // No value means the drawn area is unknown, while an empty list means nothing was drawn.
        if (!drawn) return false;
        for (const gl::ScissorRect& d : *drawn)
            rects.push_back({float(d.x), float(d.y), float(d.width), float(d.height)});
        return true;
    });
    return renderer;
}
