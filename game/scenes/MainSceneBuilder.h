#pragma once

namespace engine {
class Scene;
}

// Builds the main scene in code, as a scene editor would have set it: the play root with the
// main camera, the main menu's canvas with its panels (title, gallery, detail view, privacy panel,
// quit dialog) above it, and last the application root App with its references set, whose
// creation starts sound, the menus and the play root once every other component has awoken.
void BuildMainScene(engine::Scene& scene);
