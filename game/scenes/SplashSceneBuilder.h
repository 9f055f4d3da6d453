#pragma once

namespace engine {
class Scene;
}

// Builds the splash scene in code, as a scene editor would have set it: a canvas over a plain
// light background with the maker's logo above the product's logo, and the SplashScene component
// that fades them in and then loads the main scene.
void BuildSplashScene(engine::Scene& scene);
