#pragma once
// Random pick from a list.

#include <vector>

#include "host/Random.h"

namespace util {

struct ListUtils {
    // A uniformly random element; the element type's empty value for a missing or empty list.
    template <typename T>
    static T Random(host::Random& random, const std::vector<T>* list) {
        if (!list || list->empty()) return T{};
        return (*list)[static_cast<size_t>(random.Range(0, static_cast<int>(list->size())))];
    }
};

}  // namespace util
