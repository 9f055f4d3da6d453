// What the web test reads from the running game, called from the page's JavaScript: the state
// snapshot of the scripted runs, and where a finger takes a piece and where it must let it go.
// The test then plays with real touch events at those points, as a child would.
#include "WebProbe.h"
#include "game/board/PuzzlePiece.h"
#include "game/debug/ScriptRunner.h"
#include "game/debug/StateSnapshot.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

#include <emscripten.h>

#include <string>

namespace {

// Text handed to JavaScript stays valid until the next call.
std::string reply;

struct RenderCounts {
    std::uint64_t drawn = 0;
    std::uint64_t fromLayer = 0;
    std::uint64_t fadedPanels = 0;
};
RenderCounts counts;

} // namespace

void WebProbeFrameDrawn(const gl::GlRenderer::FrameStats& stats)
{
    ++counts.drawn;
    if (stats.layerQuads > 0) ++counts.fromLayer;
    if (stats.fadedPanels > 0) ++counts.fadedPanels;
}

extern "C" {

// The snapshot's section `section` ("" for the whole snapshot) as JSON text.
EMSCRIPTEN_KEEPALIVE const char* lurv_snapshot(const char* section)
{
    engine::Engine* engine = engine::Engine::TryCurrent();
    reply = engine ? StateSnapshot::ToText(StateSnapshot::Build(*engine, {}, section ? section : "")) : "{}";
    return reply.c_str();
}

// For the piece named `name` (or its "COLUMNxROW"): {"grip": [x, y], "drop": [x, y]} in screen
// pixels from the bottom left, where a finger takes it and where that finger must lift so the
// piece lands on its target; {"error": "..."} when it cannot be taken.
EMSCRIPTEN_KEEPALIVE const char* lurv_piece_points(const char* name)
{
    engine::Engine* engine = engine::Engine::TryCurrent();
    std::string error;
    PuzzlePiece* piece = engine ? ScriptRunner::FindPiece(name ? name : "", error) : nullptr;
    engine::Camera* camera = engine ? engine::Camera::Main() : nullptr;
    engine::Vector2 grip;
    if (!piece || !camera || !ScriptRunner::FindGrip(*engine, *piece, grip)) {
        nlohmann::ordered_json out = {{"error", error.empty() ? "the piece cannot be taken" : error}};
        reply = out.dump();
        return reply.c_str();
    }
    // The piece keeps its offset to the finger, so the finger travels as far as the piece must.
    const engine::Vector3 start = piece->Owner().Transform().Position();
    const engine::Vector3 fingerWorld = camera->ScreenToWorldPoint(grip);
    const engine::Vector2 drop = camera->WorldToScreenPoint(fingerWorld + (ScriptRunner::TargetOf(*piece) - start));
    nlohmann::ordered_json out = {{"grip", {grip.x, grip.y}}, {"drop", {drop.x, drop.y}}};
    reply = out.dump();
    return reply.c_str();
}

// {"drawn": N, "fromLayer": N, "fadedPanels": N}: the frames shown since the page started, those
// that copied resting quads from the cached layer, those that laid a fading panel over the frame
// as one picture.
EMSCRIPTEN_KEEPALIVE const char* lurv_render_counts()
{
    nlohmann::ordered_json out = {{"drawn", counts.drawn}, {"fromLayer", counts.fromLayer}, {"fadedPanels", counts.fadedPanels}};
    reply = out.dump();
    return reply.c_str();
}
}
