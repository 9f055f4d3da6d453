#pragma once

#include <string_view>

// The names shared by whoever builds materials (the game), the engine's renderer and the GPU
// backends: the shaders a material may name and the properties those shaders declare. A name
// spelt differently in one layer would silently read a default, so every layer uses these.
namespace engine {

// The shaders the renderers know. A material names one of them; the shader decides which
// properties the material has.
namespace shaders {
inline constexpr std::string_view SPRITE = "Sprite";
inline constexpr std::string_view PIECE = "Piece";
inline constexpr std::string_view SHADOW = "Shadow";
inline constexpr std::string_view PREVIEW = "Preview";
inline constexpr std::string_view UI = "UI";
inline constexpr std::string_view TEXT = "Text";
} // namespace shaders

// Material properties and shader-wide values.
namespace shaderprops {
// Every shader: the main colour and the sprite's own texture.
inline constexpr std::string_view MAIN_COLOR = "_Color";
inline constexpr std::string_view MAIN_TEX = "_MainTex";
// Piece and preview: the motif picture laid into the sprite's shape.
inline constexpr std::string_view MOTIVE = "_Motive";
// Piece: the rim tint along the edge, the softer band inside it, and the alpha above which the
// shape is drawn opaque.
inline constexpr std::string_view HIGHLIGHT_COLOR = "_HighlightColor";
inline constexpr std::string_view INNER_HIGHLIGHT_COLOR = "_InnerHighlightColor";
inline constexpr std::string_view ALPHA_CEIL_THRESHOLD = "_AlphaCeilThreshold";
// Preview: how faint the motif is drawn.
inline constexpr std::string_view FAINTNESS = "_Faintness";
// Shader-wide: which faces of the board's quads are culled (0 none, 1 front, 2 back).
inline constexpr std::string_view PUNCH_CULL_MODE = "_PunchCullMode";
} // namespace shaderprops

} // namespace engine
