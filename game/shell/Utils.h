#pragma once

#include "shell/Tools.h"

#include <cstddef>
#include <vector>

namespace game {

/// Removing random elements of vectors; every draw comes from Tools::random.
class Utils {
public:
    /// Removes and returns a random element of a non-empty vector (the rest keep their order).
    template <typename T>
    static T vectorRandomPop(std::vector<T>& values)
    {
        const std::size_t index = randomIndex(values.size());
        T value = values[index];
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
        return value;
    }

    /// Removes and returns a random pointer; null for an empty vector, without drawing.
    template <typename T>
    static T* vectorRandomPopPtr(std::vector<T*>& values)
    {
        return vectorRandomPopPtr(values, static_cast<int>(values.size()));
    }

    /// Removes and returns a random pointer among the first `limit` (1 to size); null for an
    /// empty vector, without drawing.
    template <typename T>
    static T* vectorRandomPopPtr(std::vector<T*>& values, int limit)
    {
        if (values.empty() || limit < 1) {
            return nullptr;
        }
        const std::size_t count =
            static_cast<std::size_t>(limit) < values.size() ? static_cast<std::size_t>(limit)
                                                            : values.size();
        const std::size_t index = randomIndex(count);
        T* value = values[index];
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
        return value;
    }

private:
    // floor(r * count) in single precision, kept inside the vector.
    static std::size_t randomIndex(std::size_t count)
    {
        const auto index = static_cast<std::size_t>(Tools::random() * static_cast<float>(count));
        return index < count ? index : count - 1;
    }
};

}  // namespace game
