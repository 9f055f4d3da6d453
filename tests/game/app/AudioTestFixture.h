#pragma once

#include "game/app/PersistenceManager.h"

#include "tests/support/World.h"

#include "engine/audio/Mixer.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

// A world with the engine's mixer (made here while the engine's services do not make one yet)
// and a fresh store, for the sound tests.
class AudioWorld {
public:
    AudioWorld()
    {
        PersistenceManager::ResetInstance();
        if (!world.Engine().Service<engine::Mixer>()) ownMixer = std::make_unique<engine::Mixer>(world.Engine());
    }
    ~AudioWorld() { PersistenceManager::ResetInstance(); }
    AudioWorld(const AudioWorld&) = delete;
    AudioWorld& operator=(const AudioWorld&) = delete;

    engine::Mixer& Mixer() { return *world.Engine().Service<engine::Mixer>(); }

    // The clips started so far, in order.
    std::vector<std::string> Started()
    {
        std::vector<std::string> names;
        for (const engine::Mixer::PlayRecord& record : Mixer().PlayLog()) names.push_back(record.Clip);
        return names;
    }

    World world;
    // Declared after the world: gone before the engine it hooks into.
    std::unique_ptr<engine::Mixer> ownMixer;
};

} // namespace test
