#pragma once

#include "backends/gl/GlRenderer.h"

// Counts what the renderer did in each frame the browser showed, for the web test to read
// (lurv_render_counts): frames drawn, those copied from the cached layer, those with a fading
// panel laid over them as one picture.
void WebProbeFrameDrawn(const gl::GlRenderer::FrameStats& stats);
