/*
 * Holds the slice of the GL interface that the renderer needs: type aliases, constants and one
 * macro list of functions. That list is expanded twice, here into the members of Api and in Load()
 * into the lookups that fill them, so a new entry point takes a single new line. Calls go through
 * the table that Functions() returns, and its pointers stay null until Load() has run. Names leave
 * out the gl and GL_ prefixes; Load() puts gl back in front when it asks for a function.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The GL entry points the renderer uses, as function pointers filled through the window
// system's loader, so nothing links a GL library and one binary runs on desktop GL 3.3 core
// and on GL ES 3.0. Only the types and constants used here are declared.
namespace gl {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLboolean = unsigned char;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLbitfield = unsigned int;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;

#if defined(_WIN32)
// GL on Windows uses the stdcall convention. In a 32-bit build a pointer typed without it would
// leave the stack unbalanced after a call, so the macro has to appear in both the member type and
// the cast in Load().
#define LURV_GL_CALL __stdcall
#else
#define LURV_GL_CALL
#endif

// These numbers are fixed by the GL standard and reach the driver as they are, so a mistyped digit
// compiles and shows up only as a GL error or a wrong picture.
inline constexpr GLenum TEXTURE_2D = 0x0DE1;
inline constexpr GLenum RGBA = 0x1908;
// The sized format says how the texture is stored, while RGBA above describes the layout of the
// pixels passed in. TexImage2D takes the two in different parameters.
inline constexpr GLenum RGBA8 = 0x8058;
inline constexpr GLenum UNSIGNED_BYTE = 0x1401;
// As an index type this reaches past the 65,536 vertices that 16-bit indices can address, which is
// 16,384 quads of four corners.
inline constexpr GLenum UNSIGNED_INT = 0x1405;
inline constexpr GLenum FLOAT = 0x1406;
inline constexpr GLenum TEXTURE_MAG_FILTER = 0x2800;
inline constexpr GLenum TEXTURE_MIN_FILTER = 0x2801;
inline constexpr GLenum TEXTURE_WRAP_S = 0x2802;
inline constexpr GLenum TEXTURE_WRAP_T = 0x2803;
// The filter and wrap values are GLint because TexParameteri takes its last argument as one.
inline constexpr GLint LINEAR = 0x2601;
// Valid only for minification. A texture with this filter needs its complete mipmap chain, or it
// counts as incomplete and does not sample its picture.
inline constexpr GLint LINEAR_MIPMAP_LINEAR = 0x2703;
inline constexpr GLint CLAMP_TO_EDGE = 0x812F;
// The units are numbered consecutively, so unit 3 is TEXTURE0 + 3 for ActiveTexture, while a
// sampler uniform takes the plain 3.
inline constexpr GLenum TEXTURE0 = 0x84C0;
// GL starts with rows aligned to 4 bytes. A one-byte-per-texel picture 5 texels wide would then be
// read as 8 bytes per row, so tightly packed rows need this set to 1.
inline constexpr GLenum UNPACK_ALIGNMENT = 0x0CF5;
// The same rule for pixels read back with ReadPixels; RGBA rows of bytes are multiples of 4
// already.
inline constexpr GLenum PACK_ALIGNMENT = 0x0D05;
inline constexpr GLenum BLEND = 0x0BE2;
// Paired with ONE_MINUS_SRC_ALPHA, this blends colours already multiplied by their alpha:
// half-transparent white is stored as 0.5 and gives 0.5 + 0.5 * d over a destination d.
inline constexpr GLenum ONE = 1;
inline constexpr GLenum ONE_MINUS_SRC_ALPHA = 0x0303;
// While enabled, the scissor limits Clear and BlitFramebuffer as well as draws, so a full clear
// needs it off or set to the whole target.
inline constexpr GLenum SCISSOR_TEST = 0x0C11;
inline constexpr GLenum DEPTH_TEST = 0x0B71;
inline constexpr GLenum CULL_FACE = 0x0B44;
inline constexpr GLbitfield COLOR_BUFFER_BIT = 0x4000;
inline constexpr GLenum ARRAY_BUFFER = 0x8892;
// Unlike ARRAY_BUFFER, this binding is stored in the bound vertex array, so binding an index
// buffer changes whichever vertex array is bound at that moment.
inline constexpr GLenum ELEMENT_ARRAY_BUFFER = 0x8893;
// The two usage values are hints about how often the data changes; a wrong one costs speed, not
// correctness.
inline constexpr GLenum STREAM_DRAW = 0x88E0;
inline constexpr GLenum STATIC_DRAW = 0x88E4;
inline constexpr GLenum TRIANGLES = 0x0004;
inline constexpr GLenum VERTEX_SHADER = 0x8B31;
inline constexpr GLenum FRAGMENT_SHADER = 0x8B30;
// Asked with GetShaderiv, whereas LINK_STATUS is asked with GetProgramiv.
inline constexpr GLenum COMPILE_STATUS = 0x8B81;
inline constexpr GLenum LINK_STATUS = 0x8B82;
// The length counts the closing null character, and it is 0 when there is no log.
inline constexpr GLenum INFO_LOG_LENGTH = 0x8B84;
inline constexpr GLenum VENDOR = 0x1F00;
inline constexpr GLenum RENDERER = 0x1F01;
inline constexpr GLenum VERSION = 0x1F02;
// A core profile rejects this name in GetString, so there the extensions are read one at a time
// with GetStringi, from 0 up to NUM_EXTENSIONS.
inline constexpr GLenum EXTENSIONS = 0x1F03;
// The limit applies to each side of a texture, in texels.
inline constexpr GLenum MAX_TEXTURE_SIZE = 0x0D33;
inline constexpr GLenum NUM_EXTENSIONS = 0x821D;
// The Windows headers define NO_ERROR as a macro, so a constant of that plain name would not
// compile next to them.
inline constexpr GLenum NO_ERROR_CODE = 0;
// Binding to this target sets both the read and the draw framebuffer; the next two set one each,
// as a blit between two framebuffers needs.
inline constexpr GLenum FRAMEBUFFER = 0x8D40;
inline constexpr GLenum READ_FRAMEBUFFER = 0x8CA8;
inline constexpr GLenum DRAW_FRAMEBUFFER = 0x8CA9;
// The two binding names are queries for GetIntegerv, by which code can remember a framebuffer and
// bind it again afterwards.
inline constexpr GLenum DRAW_FRAMEBUFFER_BINDING = 0x8CA6;
inline constexpr GLenum READ_FRAMEBUFFER_BINDING = 0x8CAA;
inline constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
inline constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
inline constexpr GLint NEAREST = 0x2600;
// One byte per texel. Sampling such a texture gives (r, 0, 0, 1) unless the swizzle parameters
// below send red to other channels.
inline constexpr GLenum R8 = 0x8229;
inline constexpr GLenum RED = 0x1903;
inline constexpr GLenum TEXTURE_SWIZZLE_R = 0x8E42;
inline constexpr GLenum TEXTURE_SWIZZLE_G = 0x8E43;
inline constexpr GLenum TEXTURE_SWIZZLE_B = 0x8E44;
inline constexpr GLenum TEXTURE_SWIZZLE_A = 0x8E45;

// name, return type, parameters
#define LURV_GL_FUNCTIONS(X)                                                                                 \
    X(GetString, const GLubyte*, (GLenum name))                                                              \
    X(GetStringi, const GLubyte*, (GLenum name, GLuint index))                                               \
    X(GetIntegerv, void, (GLenum pname, GLint * data))                                                       \
    X(GetError, GLenum, ())                                                                                  \
    X(Viewport, void, (GLint x, GLint y, GLsizei width, GLsizei height))                                     \
    X(ClearColor, void, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                        \
    X(Clear, void, (GLbitfield mask))                                                                        \
    X(Enable, void, (GLenum cap))                                                                            \
    X(Disable, void, (GLenum cap))                                                                           \
    X(BlendFunc, void, (GLenum sfactor, GLenum dfactor))                                                     \
    X(BlendColor, void, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                        \
    X(Scissor, void, (GLint x, GLint y, GLsizei width, GLsizei height))                                      \
    X(GenTextures, void, (GLsizei n, GLuint * textures))                                                     \
    X(DeleteTextures, void, (GLsizei n, const GLuint* textures))                                             \
    X(BindTexture, void, (GLenum target, GLuint texture))                                                    \
    X(TexImage2D, void, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,   \
                         GLint border, GLenum format, GLenum type, const void* pixels))                     \
    X(TexSubImage2D, void, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,        \
                            GLsizei height, GLenum format, GLenum type, const void* pixels))                \
    X(TexParameteri, void, (GLenum target, GLenum pname, GLint param))                                       \
    X(GenFramebuffers, void, (GLsizei n, GLuint * framebuffers))                                             \
    X(DeleteFramebuffers, void, (GLsizei n, const GLuint* framebuffers))                                     \
    X(BindFramebuffer, void, (GLenum target, GLuint framebuffer))                                            \
    X(FramebufferTexture2D, void, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture,      \
                                   GLint level))                                                             \
    X(CheckFramebufferStatus, GLenum, (GLenum target))                                                       \
    X(BlitFramebuffer, void, (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, \
                              GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter))                    \
    X(GenerateMipmap, void, (GLenum target))                                                                 \
    X(ActiveTexture, void, (GLenum texture))                                                                 \
    X(PixelStorei, void, (GLenum pname, GLint param))                                                        \
    X(ReadPixels, void, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,       \
                         void* pixels))                                                                      \
    X(Finish, void, ())                                                                                      \
    X(CreateShader, GLuint, (GLenum type))                                                                   \
    X(ShaderSource, void, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length)) \
    X(CompileShader, void, (GLuint shader))                                                                  \
    X(GetShaderiv, void, (GLuint shader, GLenum pname, GLint * params))                                      \
    X(GetShaderInfoLog, void, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog))         \
    X(DeleteShader, void, (GLuint shader))                                                                   \
    X(CreateProgram, GLuint, ())                                                                             \
    X(AttachShader, void, (GLuint program, GLuint shader))                                                   \
    X(BindAttribLocation, void, (GLuint program, GLuint index, const GLchar* name))                          \
    X(LinkProgram, void, (GLuint program))                                                                   \
    X(GetProgramiv, void, (GLuint program, GLenum pname, GLint * params))                                    \
    X(GetProgramInfoLog, void, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog))       \
    X(DeleteProgram, void, (GLuint program))                                                                 \
    X(UseProgram, void, (GLuint program))                                                                    \
    X(GetUniformLocation, GLint, (GLuint program, const GLchar* name))                                       \
    X(Uniform1i, void, (GLint location, GLint v0))                                                           \
    X(Uniform1f, void, (GLint location, GLfloat v0))                                                         \
    X(Uniform1fv, void, (GLint location, GLsizei count, const GLfloat* value))                               \
    X(Uniform2f, void, (GLint location, GLfloat v0, GLfloat v1))                                             \
    X(GenBuffers, void, (GLsizei n, GLuint * buffers))                                                       \
    X(DeleteBuffers, void, (GLsizei n, const GLuint* buffers))                                               \
    X(BindBuffer, void, (GLenum target, GLuint buffer))                                                      \
    X(BufferData, void, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                   \
    X(VertexAttribPointer, void, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, \
                                  const void* pointer))                                                      \
    X(EnableVertexAttribArray, void, (GLuint index))                                                         \
    X(GenVertexArrays, void, (GLsizei n, GLuint * arrays))                                                   \
    X(DeleteVertexArrays, void, (GLsizei n, const GLuint* arrays))                                           \
    X(BindVertexArray, void, (GLuint array))                                                                 \
    X(DrawElements, void, (GLenum mode, GLsizei count, GLenum type, const void* indices))

// The table has one member for each entry of the list, with the entry's exact signature, so calls
// are type-checked like ordinary functions.
struct Api {
// The parentheses make each member a pointer to a function: the GetError entry becomes
// GLenum(LURV_GL_CALL* GetError)() = nullptr.
#define LURV_GL_MEMBER(name, ret, params) ret(LURV_GL_CALL* name) params = nullptr;
    LURV_GL_FUNCTIONS(LURV_GL_MEMBER)
#undef LURV_GL_MEMBER
};

// The loaded entry points of the current context; filled by Load().
Api& Functions();
// Loads every entry point through the window system's GL loader (a context must be current).
// False, with a warning naming the first missing function, if any is missing.
bool Load();

} // namespace gl
