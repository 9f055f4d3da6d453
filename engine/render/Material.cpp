/*
 * Stores a material's properties in one map per type, filled once from a table of what each shader
 * declares. The constructor copies the declared names and defaults; after that the setters change
 * only entries that exist, and the getters fall back to a neutral value for the rest. The set of
 * names therefore never grows through a setter. Shader-wide integers live apart, in one map for
 * the process that needs no declaration.
 */
#include "engine/render/Material.h"

#include "engine/render/Texture.h"

#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// What each shader declares, with the defaults a new material starts from.
struct ShaderDeclaration {
    // The table below fills these members by position, so their order here must match its braces:
    // colours, floats, ints, textures.
    std::vector<std::pair<std::string, Color>> colors;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, int>> ints;
    std::vector<std::string> textures;
};

// The table is built on the first call and not changed afterwards, so the returned reference stays
// valid. An unknown shader gets the empty declaration: its material has no properties and ignores
// every set.
const ShaderDeclaration& Declaration(std::string_view shader)
{
    static const std::unordered_map<std::string, ShaderDeclaration> table = [] {
        std::unordered_map<std::string, ShaderDeclaration> t;
        const std::string color(shaderprops::MAIN_COLOR);
        const std::string mainTex(shaderprops::MAIN_TEX);
        t[std::string(shaders::SPRITE)] = {{{color, Color::White()}}, {}, {}, {mainTex}};
        t[std::string(shaders::UI)] = {{{color, Color::White()}}, {}, {}, {mainTex}};
        t[std::string(shaders::TEXT)] = {{{color, Color::White()}}, {}, {}, {mainTex}};
        t[std::string(shaders::SHADOW)] = {{{color, Color::White()}}, {}, {}, {mainTex}};
        // The piece: its shape from the alpha of _MainTex, filled with _Motive; the main colour is
        // laid over the motif by its alpha, the highlights tint the edge and the inner rim.
        t[std::string(shaders::PIECE)] = {
            {{color, Color(1, 1, 1, 0)},
             {std::string(shaderprops::HIGHLIGHT_COLOR), Color(0, 0, 0, 0.5f)},
             {std::string(shaderprops::INNER_HIGHLIGHT_COLOR), Color(1, 1, 1, 0.2f)}},
            {{std::string(shaderprops::ALPHA_CEIL_THRESHOLD), 0.0f}},
            {},
            {mainTex, std::string(shaderprops::MOTIVE)}};
        // The snap preview: a faint motif inside the preview sprite's shape.
        t[std::string(shaders::PREVIEW)] = {
            {{color, Color::White()}}, {{std::string(shaderprops::FAINTNESS), 0.28f}}, {}, {mainTex, std::string(shaderprops::MOTIVE)}};
        return t;
    }();
    static const ShaderDeclaration empty;
    auto it = table.find(std::string(shader));
    return it == table.end() ? empty : it->second;
}

std::unordered_map<std::string, int>& Globals()
{
    // Local to the function, so the map exists before its first use, even from another file's
    // static initialiser.
    static std::unordered_map<std::string, int> globals;
    return globals;
}

} // namespace

// Texture slots start with no texture, scale 1 and offset 0, yet already count as declared.
Material::Material(std::string_view shaderName) : _shader(shaderName)
{
    const ShaderDeclaration& d = Declaration(shaderName);
    for (const auto& [name, value] : d.colors) _colors.emplace(name, value);
    for (const auto& [name, value] : d.floats) _floats.emplace(name, value);
    for (const auto& [name, value] : d.ints) _ints.emplace(name, value);
    for (const auto& name : d.textures) _textures.emplace(name, TextureSlot{});
}

// The copy has its own values and slots, but its slots point to the same Texture objects; a change
// to a texture shows in both materials, a change of scale in one only.
std::shared_ptr<Material> Material::Copy() const { return std::make_shared<Material>(*this); }

bool Material::HasProperty(std::string_view name) const
{
    // Shader-wide integers are not looked at here. The maps compare with std::less<>, so a
    // string_view is looked up without building a string.
    return _colors.contains(name) || _floats.contains(name) || _ints.contains(name) || _textures.contains(name);
}

Color Material::GetColor(std::string_view name) const
{
    auto it = _colors.find(name);
    return it == _colors.end() ? Color::Clear() : it->second;
}

void Material::SetColor(std::string_view name, const Color& color)
{
    auto it = _colors.find(name);
    // Assigning through `_colors[...]` instead would add the name and make HasProperty true for
    // something the shader does not declare; the other setters keep to the same rule.
    if (it != _colors.end()) it->second = color;
}

float Material::GetFloat(std::string_view name) const
{
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value)
{
    auto it = _floats.find(name);
    if (it != _floats.end()) it->second = value;
}

int Material::GetInt(std::string_view name) const
{
    auto it = _ints.find(name);
    return it == _ints.end() ? 0 : it->second;
}

void Material::SetInt(std::string_view name, int value)
{
    auto it = _ints.find(name);
    if (it != _ints.end()) it->second = value;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const
{
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second.texture;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture)
{
    auto it = _textures.find(name);
    // Only the texture is replaced; scale and offset stay. A null texture empties the slot without
    // removing it, so HasProperty still holds.
    if (it != _textures.end()) it->second.texture = std::move(texture);
}

Vector2 Material::GetTextureScale(std::string_view name) const
{
    auto it = _textures.find(name);
    // A scale of 1, with the offset of 0 below, leaves texture coordinates as they are: 0.5 * 1 +
    // 0 = 0.5.
    return it == _textures.end() ? Vector2{1.0f, 1.0f} : it->second.scale;
}

void Material::SetTextureScale(std::string_view name, Vector2 scale)
{
    auto it = _textures.find(name);
    if (it != _textures.end()) it->second.scale = scale;
}

Vector2 Material::GetTextureOffset(std::string_view name) const
{
    auto it = _textures.find(name);
    return it == _textures.end() ? Vector2{} : it->second.offset;
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset)
{
    auto it = _textures.find(name);
    if (it != _textures.end()) it->second.offset = offset;
}

const TextureSlot* Material::GetTextureSlot(std::string_view name) const
{
    auto it = _textures.find(name);
    // Points into this material's own map: it must not outlive the material, and later sets show
    // through it.
    return it == _textures.end() ? nullptr : &it->second;
}

// Unlike the setters of a material, this adds a name that is not there yet.
void Material::SetGlobalInt(std::string_view name, int value) { Globals()[std::string(name)] = value; }

int Material::GetGlobalInt(std::string_view name, int defaultValue)
{
    auto it = Globals().find(std::string(name));
    // The default stands in only for a name never set since the last reset; a stored 0 comes back
    // as 0.
    return it == Globals().end() ? defaultValue : it->second;
}

void Material::ResetGlobals() { Globals().clear(); }

} // namespace engine
