#pragma once

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Kestrune {

enum class SingletonScope { Scene = 0, App = 1 };

// Base for a component of which one instance is reached through T::Instance(). Scene scope: the
// one created last wins. App scope: the first one stays for the whole run and survives scene
// loads; a later one destroys itself (the component only) with an information line. Derived
// classes that override Awake call ComponentSingleton<T>::Awake() first.
template <class T>
class ComponentSingleton : public engine::Component {
public:
    // The current instance; nullptr before the first and once it has been destroyed.
    static T* Instance() { return InstanceRef().Get(); }

protected:
    virtual SingletonScope Scope() const = 0;

    void Awake() override
    {
        const SingletonScope scope = Scope();
        switch (scope) {
        case SingletonScope::Scene: InstanceRef() = engine::Ref<T>(static_cast<T*>(this)); return;
        case SingletonScope::App:
            if (!InstanceRef()) {
                InstanceRef() = engine::Ref<T>(static_cast<T*>(this));
                Owner().MarkPersistent();
            } else {
                engine::Log::Info("Destroying instance of " + TypeName() + " in the scene '" +
                                  Scenes().ActiveScene().Name() +
                                  "', because there already was one. Make sure that this is intended.");
                engine::Destroy(*this);
            }
            return;
        }
        throw std::invalid_argument("Unhandled SingletonScope value: " + std::to_string(static_cast<int>(scope)) +
                                    ".");
    }

private:
    static engine::Ref<T>& InstanceRef()
    {
        static engine::Ref<T> instance;
        static const bool registered = [] {
            engine::Engine::RegisterStaticReset([] { InstanceRef() = engine::Ref<T>(); });
            return true;
        }();
        (void)registered;
        return instance;
    }

    static std::string TypeName()
    {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                    std::free);
        return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
    }
};

} // namespace Kestrune
