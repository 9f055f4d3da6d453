#include "game/menus/GUIHelper.h"

#include "game/menus/InteractionSpacer.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

#include <utility>

void GUIHelper::Connect(engine::Button& button, std::function<void()> action)
{
    // The click event owns the listener, and the listener owns the action.
    button.OnClick().AddListener([action = std::move(action)] {
        if (InteractionSpacer::IsTooNarrow()) return;
        if (action) action();
    });
}
