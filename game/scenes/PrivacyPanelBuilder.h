#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine
class PrivacyPolicyView;

// Builds the privacy-policy panel under `parent` (the main menu's canvas or a panel filling it),
// as a scene editor would have set it: a dimmed full-screen background that closes the panel, and
// inside the screen's safe area the panel with its heading, the policy text, the parental gate
// with the grown-ups' instructions and the back button; every text through LocalizedText. The
// panel's references are set; PrivacyPolicyView::Initialize is left to the main menu.
PrivacyPolicyView& BuildPrivacyPanel(engine::Scene& scene, engine::SceneObject& parent);
