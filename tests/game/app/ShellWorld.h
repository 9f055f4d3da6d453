#pragma once

#include "game/app/PersistenceManager.h"

#include "tests/support/World.h"

#include "engine/audio/Mixer.h"
#include "engine/ui/UiSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

// A world (its services bring the interface system and the mixer) with a fresh store, for the
// tests of sound, start-up and the music toggle.
class ShellWorld {
public:
    ShellWorld() = default;
    // On a world whose engine `make` builds (the whole app's set-up, see AppOnWorld.h).
    explicit ShellWorld(const World::EngineMaker& make) : world(make) {}
    ShellWorld(const ShellWorld&) = delete;
    ShellWorld& operator=(const ShellWorld&) = delete;

    engine::Mixer& Mixer() { return *world.Engine().Service<engine::Mixer>(); }

    // The clips started so far, in order.
    std::vector<std::string> Started()
    {
        std::vector<std::string> names;
        for (const engine::Mixer::PlayRecord& record : Mixer().PlayLog()) names.push_back(record.Clip);
        return names;
    }

    World world;
    // Declared after the world: gone before the engine they hook into.
};

} // namespace test
