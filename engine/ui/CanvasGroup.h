#pragma once

#include "engine/scene/Component.h"

namespace engine {

class SceneObject;

// Alpha and interaction settings for a whole panel. The alpha multiplies the colour of every
// graphic below; groups nest and multiply (unless IgnoreParentGroups). Interactable false makes
// every button below ignore presses; BlocksRaycasts false lets pointers pass through the whole
// subtree as if it were not there. Alpha does not change hit-testing: a faded panel is still hit.
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
    // Stops the walk up: groups above this one do not apply to its subtree.
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

    // The combined settings for an object: alpha multiplied over every enabled group from the
    // object up, interactable and blocks-raycasts true only when every such group allows it.
    struct Effect {
        float Alpha = 1.0f;
        bool Interactable = true;
        bool BlocksRaycasts = true;
    };
    static Effect EffectFor(const SceneObject& object);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace engine
