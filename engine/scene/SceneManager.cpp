#include "engine/scene/SceneManager.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

SceneManager::SceneManager(Engine& engine)
    : _engine(&engine), _active(std::make_unique<Scene>(engine, "")),
      _persistent(std::make_unique<Scene>(engine, "DontDestroyOnLoad"))
{
}

SceneManager::~SceneManager() = default;

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder)
{
    _builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) const { return _builders.count(name) != 0; }

SceneObject* SceneManager::Find(const std::string& name) const
{
    if (SceneObject* found = _active->Find(name)) return found;
    return _persistent->Find(name);
}

void SceneManager::LoadScene(const std::string& name)
{
    if (!HasScene(name)) {
        Log::Warning("SceneManager: no scene named '" + name + "' is registered");
        return;
    }
    // Never pull the scene out from under running code: inside a frame, a scene build or a
    // routine the load waits for the end of the (next) frame.
    if (_engine->InFrame() || _building || _engine->Routines().IsExecutingAny()) {
        _pending = name;
        return;
    }
    LoadNow(name);
}

void SceneManager::ApplyPendingLoad()
{
    if (_pending.empty()) return;
    const std::string name = std::move(_pending);
    _pending.clear();
    LoadNow(name);
}

void SceneManager::LoadNow(const std::string& name)
{
    auto it = _builders.find(name);
    if (it == _builders.end()) return;
    _engine->DestroyScene(*_active);
    _active = std::make_unique<Scene>(*_engine, name);
    const std::size_t firstNew = _engine->ComponentCount();
    _building = true;
    // Copy: a builder may register scenes.
    SceneBuilder builder = it->second;
    builder(*_active);
    _building = false;
    _engine->AwakenFrom(firstNew);
}

} // namespace engine
