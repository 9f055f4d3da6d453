#pragma once

#include "engine/core/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class Material;

// Draws a sprite at its object's place, tinted, with a material, in the order of its sorting
// order (then creation order). It starts on a shared material; asking for Material() the first
// time makes a private copy, so changes to one renderer never show on another. Drawn while the
// component is enabled and its object active.
class SpriteRenderer : public Component {
public:
    const std::optional<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::optional<Sprite> sprite) { _sprite = std::move(sprite); }

    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // The world picture (RenderSystem::AddWorldPicture) the sprite is drawn into; 0 for none.
    std::uint32_t WorldPicture() const { return _worldPicture; }
    void SetWorldPicture(std::uint32_t picture) { _worldPicture = picture; }

    // The material in use: the shared one until a private copy has been made.
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    // Replaces the material in use; a private copy made before is dropped.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The renderer's own material, copied from the shared one on first use.
    Material& GetMaterial();
    bool HasOwnMaterial() const { return _ownsMaterial; }

    // Shown flag: the component's enabled state.
    bool IsShown() const { return Enabled(); }
    void SetShown(bool shown) { SetEnabled(shown); }
    bool IsVisible() const;

    // The sprite's corners in world space (bottom-left, bottom-right, top-right, top-left).
    bool WorldCorners(Vector2 out[4]) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::optional<Sprite> _sprite;
    Color _color = Color::White();
    int _sortingOrder = 0;
    std::uint32_t _worldPicture = 0;
    std::shared_ptr<Material> _material;
    bool _ownsMaterial = false;
};

} // namespace engine
