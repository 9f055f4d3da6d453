#pragma once

#include "engine/Engine.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Orvendale {

// A local date and time. Stored values keep whole seconds; the current time has fractions.
using DateTime = std::chrono::local_time<std::chrono::microseconds>;

// The part of every persistence manager that does not depend on its type: typed accessors on
// the engine's preferences store that save the whole store after each write (so a value
// survives the program being killed right after the call), the date-time text encoding, and
// the test of whether enough time has passed since an action was last done.
class PersistenceAccess {
public:
    // True when `action` was never done, its stored time does not parse, the clock was set
    // back since, or strictly more than `minimumGapInSeconds` have passed.
    bool ShouldDoAction(const std::string& action, double minimumGapInSeconds) const;
    // Stores the current local date-time under the key `action`, and saves.
    void DidAction(const std::string& action);

    // The current local date-time; tests replace the source to move the device clock.
    static DateTime LocalNow();
    static void SetLocalNowSource(std::function<DateTime()> source);
    static void ResetLocalNowSource();

    // "MM/dd/yyyy HH:mm:ss", 19 characters, fractions dropped.
    static std::string DateTimeToString(DateTime date);
    // Reads that pattern, also with one-digit month, day, hour, minute or second and with the
    // time left out (midnight). Anything else, or a date that does not exist, gives no value.
    static std::optional<DateTime> DateTimeFromString(const std::string& text);

protected:
    static void SetPreferenceInt(const std::string& key, int theValue);
    static void SetPreferenceFloat(const std::string& key, float theValue);
    static void SetPreferenceString(const std::string& key, const std::string& text);
    // The int under `key` (1 or 0 for a missing key, after `defaultValue`) equals 1.
    static bool GetPreferenceBool(const std::string& key, bool defaultValue);
    static void SetPreferenceBool(const std::string& key, bool theValue);
    static std::optional<DateTime> GetDateTimeFromPreferences(const std::string& key);
    // With a value stores its encoding; with none deletes the key. Saves either way.
    static void SetDateTimeToPreferences(const std::string& key, std::optional<DateTime> date);
};

// Gives a derived manager T its lazily created single instance on top of the shared
// accessors. The instance holds no cached values: every read goes to the preferences store.
template <typename T>
class BasePersistenceManager : public PersistenceAccess {
public:
    static T& Instance()
    {
        if (!_instance) {
            // Dropped with the other process-wide state when the engine resets it (between worlds).
            static const bool registered = [] {
                engine::Engine::RegisterStaticReset(&BasePersistenceManager::ResetInstance);
                return true;
            }();
            (void)registered;
            _instance = std::make_unique<T>();
        }
        return *_instance;
    }
    // Drops the instance so the next use creates a new one.
    static void ResetInstance() { _instance.reset(); }

private:
    static inline std::unique_ptr<T> _instance;
};

} // namespace Orvendale
