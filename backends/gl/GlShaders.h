#pragma once

#include "backends/gl/GlBatcher.h"

#include <string>
#include <string_view>

namespace gl {

// The vertex attribute slots, bound by name before linking.
enum Attribute : unsigned { POSITION = 0, UV, MOTIF_UV, UV_RECT, TINT, COLOR, HIGHLIGHT, INNER, PARAMS, ATTRIBUTE_COUNT };

// The uniforms the programs declare and the renderer looks up by name. The fragment sources
// declare them from these names, so a lookup can never miss a uniform by its spelling.
namespace uniforms {
// The batch's sprite textures, SPRITE_TEXTURE followed by the unit: uTex0, uTex1, ...
inline constexpr std::string_view SPRITE_TEXTURE = "uTex";
// float[MAX_BATCH_TEXTURES]: each sprite texture's mip-map bias.
inline constexpr std::string_view SPRITE_BIAS = "uBias";
// Board program only: the motif texture and its mip-map bias.
inline constexpr std::string_view MOTIVE = "uMotive";
inline constexpr std::string_view MOTIVE_BIAS = "uMotiveBias";
// Board program only, float[MAX_BOARD_TEXTURES]: 1 where the batch's texture on that unit is a
// baked one (edges in red, green, blue; the mask in alpha).
inline constexpr std::string_view BAKED = "uBaked";
// Bake program only: the texture-space size of one screen pixel and the mask's level of detail.
inline constexpr std::string_view BAKE_PIXEL = "uPixel";
inline constexpr std::string_view BAKE_LOD = "uLod";
// Faded picture program only: the alpha the picture is laid at.
inline constexpr std::string_view PICTURE_ALPHA = "uAlpha";
} // namespace uniforms

// The name of the sprite texture uniform of one unit.
std::string SpriteTextureUniform(int unit);

// The source of one program's stage: the shared body under the header of the context's
// language ("#version 300 es" with float precision, or "#version 330 core").
std::string VertexSource(bool es);
// textures: how many sprite textures the program chooses between (1 compiles no choice at all).
std::string FragmentSource(ProgramKind program, bool es, int textures, BoardLook look = BoardLook::Shared);
// The program that bakes a mask's edges (one sprite texture, uTex0).
std::string BakeFragmentSource(bool es);
// A picture of the screen's size laid 1:1 (uTex0 read and written as it is, or times the
// uniform PICTURE_ALPHA when faded), at full precision and nothing more, which a software
// rasteriser can run on its straight-copy path.
std::string PictureFragmentSource(bool es, bool faded);
const char* AttributeName(unsigned attribute);

} // namespace gl
