#pragma once

#include "engine/scene/Component.h"

#include <cstddef>
#include <vector>

namespace Kestrune {

// Caps a list's length. A component class only by kind: its one operation is static.
class ListUtils : public engine::Component {
public:
    // Removes every element from index limit to the end when the list is longer than limit; a
    // negative limit is refused with a warning and the list is left as it is.
    template <class T>
    static void LimitSize(std::vector<T>& list, int limit)
    {
        if (limit < 0) {
            WarnNegativeLimit(limit);
            return;
        }
        if (list.size() > static_cast<std::size_t>(limit)) list.erase(list.begin() + limit, list.end());
    }

private:
    static void WarnNegativeLimit(int limit);
};

} // namespace Kestrune
