#pragma once

#include "backends/gl/GlBatcher.h"

#include <string>

namespace gl {

// The vertex attribute slots, bound by name before linking.
enum Attribute : unsigned { POSITION = 0, UV, MOTIF_UV, UV_RECT, TINT, COLOR, HIGHLIGHT, INNER, PARAMS, ATTRIBUTE_COUNT };

// The source of one program's stage: the shared body under the header of the context's
// language ("#version 300 es" with float precision, or "#version 330 core").
std::string VertexSource(bool es);
// textures: how many sprite textures the program chooses between (1 compiles no choice at all).
std::string FragmentSource(ProgramKind program, bool es, int textures);
const char* AttributeName(unsigned attribute);

} // namespace gl
