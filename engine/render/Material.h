#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/ShaderNames.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture;

// A texture slot of a material with its own scale and offset (texture coordinates are
// multiplied by the scale, then the offset is added).
struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vector2 scale{1.0f, 1.0f};
    Vector2 offset{0.0f, 0.0f};
};

// A shader plus named properties (colours, floats, ints, textures with scale and offset). A
// material has exactly the properties its shader declares, each starting at the shader's
// default; setting an undeclared property does nothing, so "has the property" is well defined.
// Shader-wide integers (such as a culling code) are shared by every material.
class Material {
public:
    explicit Material(std::string_view shaderName = shaders::SPRITE);

    // A new material with the same shader and property values.
    std::shared_ptr<Material> Copy() const;

    const std::string& ShaderName() const { return _shader; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    bool HasProperty(std::string_view name) const;

    // The main colour.
    Color GetColor() const { return GetColor(shaderprops::MAIN_COLOR); }
    void SetColor(const Color& color) { SetColor(shaderprops::MAIN_COLOR, color); }

    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& color);
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    int GetInt(std::string_view name) const;
    void SetInt(std::string_view name, int value);

    // The texture of a slot (null when none or undeclared).
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vector2 scale);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset);
    const TextureSlot* GetTextureSlot(std::string_view name) const;

    // Shader-wide integers, read by every material's shader.
    static void SetGlobalInt(std::string_view name, int value);
    static int GetGlobalInt(std::string_view name, int defaultValue = 0);
    static void ResetGlobals();

private:
    std::string _shader;
    std::string _name;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, int, std::less<>> _ints;
    std::map<std::string, TextureSlot, std::less<>> _textures;
};

} // namespace engine
