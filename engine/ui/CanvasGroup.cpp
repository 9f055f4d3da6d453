/*
 * Combines the canvas groups that govern an object, walking from it towards the root and starting
 * from full alpha with everything allowed.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/SceneObject.h"

namespace engine {

CanvasGroup::Effect CanvasGroup::EffectFor(const SceneObject& object)
{
    Effect effect;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            effect.Alpha *= group->_alpha;
            effect.Interactable = effect.Interactable && group->_interactable;
            effect.BlocksRaycasts = effect.BlocksRaycasts && group->_blocksRaycasts;
            stop = stop || group->_ignoreParentGroups;
        }
        // Tested after the inner loop, so other enabled groups on the same object still count.
        if (stop) break;
    }
    return effect;
}

} // namespace engine
