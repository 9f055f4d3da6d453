#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace Kestrune::Internationalization {

// Callbacks without arguments that are raised together, such as the labels that follow a
// change of language. Each registration has an id to remove it by.
class CallbackList {
public:
    using Id = int;

    // Registers a callback; an empty function is not registered and gives -1.
    Id Add(std::function<void()> callback);
    // Removes a registration; unknown ids and -1 are ignored.
    void Remove(Id id);
    void Clear();

    bool Empty() const { return _entries.empty(); }
    std::size_t Size() const { return _entries.size(); }

    // Runs, in registration order, each callback registered when the raise began and not
    // removed by an earlier one; a callback may add or remove registrations.
    void Raise();

private:
    struct Entry {
        Id ID = -1;
        std::function<void()> Callback;
    };
    std::vector<Entry> _entries;
    Id _nextID = 0;
};

} // namespace Kestrune::Internationalization
