/*
 * Fills the shared grown-ups' panel with the privacy policy: adds the view to the panel's root,
 * puts the localised text in the body and passes the back button, background button and gate to
 * the view.
 */
#include "game/scenes/PrivacyPanelBuilder.h"

#include "game/localisation/LocalizationKeys.h"
#include "game/menus/PrivacyPolicyView.h"
#include "game/scenes/GrownUpPanelBuilder.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

namespace {
namespace Keys = Kestrune::Internationalization::LocalizationKeys;
} // namespace

PrivacyPolicyView& BuildPrivacyPanel(engine::Scene& scene, engine::SceneObject& parent)
{
    const GrownUpPanel::Parts parts = GrownUpPanel::Build(scene, parent, "PrivacyPolicyView", Keys::PRIVACY_TITLE,
        Keys::PARENTAL_GATE_INSTRUCTION);
    auto& view = parts.Root->AddComponent<PrivacyPolicyView>();

    engine::SceneObject& text = engine::CreateUiObject(scene, "Text", parts.Panel);
    // Ends at x 850, leaving the right of the body to the gate and its instruction.
    GrownUpPanel::PlaceInPanel(engine::RectTransform::On(text), 310.0f, 230.0f, 850.0f, 900.0f);
    // 50 times 1.3 gives 65, the size for the phone's larger panel.
    GrownUpPanel::AddLocalizedLabel(text, Keys::PRIVACY_TEXT, 50.0f * GrownUpPanel::PHONE_SCALE,
        GrownUpPanel::BODY_TEXT, false, engine::TextAlignment::Left);

    view.SetBackButton(parts.BackButton);
    view.SetBackgroundBackButton(parts.BackgroundButton);
    view.SetParentalGate(parts.Gate);
    return view;
}
