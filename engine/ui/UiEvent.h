#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners called in the order they were added (a button's onClick, a scroll view's
// value change). A listener may add or remove listeners, or destroy the widget, while the event
// runs: the call works on a copy of the list, and a listener removed during the call is skipped.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Gives an id for RemoveListener.
    int AddListener(Listener listener)
    {
        const int id = _nextId++;
        _listeners.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(int id) { std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; }); }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const
    {
        const std::vector<Entry> snapshot = _listeners;
        for (const Entry& entry : snapshot) {
            if (!IsListed(entry.id)) continue;
            entry.fn(args...);
        }
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    bool IsListed(int id) const
    {
        for (const Entry& e : _listeners) {
            if (e.id == id) return true;
        }
        return false;
    }
    std::vector<Entry> _listeners;
    int _nextId = 1;
};

} // namespace engine
