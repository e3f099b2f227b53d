#pragma once

#include "framework/utils/Extensions.h"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Quarnix::Utils {

/// A random picker that hands out every item once, in random order, before any item repeats.
/// Items given twice count as two items. The first pick of a new cycle may equal the last pick
/// of the previous one. Draws on the engine's shared random generator.
template <typename T>
class ExlusiveRandom {
public:
    /// Copies `items`. Throws std::invalid_argument("Items are empty.") when there are none.
    explicit ExlusiveRandom(std::span<const T> items);

    /// True while the current cycle has items left.
    bool HasNext() const { return !elements.empty(); }
    /// The next item of the cycle; starts a new cycle first when the current one is used up.
    T GetNext();

private:
    /// Every item, as given.
    std::vector<T> originalArray;
    /// The items of the current cycle not drawn yet.
    std::vector<T> elements;
};

template <typename T>
ExlusiveRandom<T>::ExlusiveRandom(std::span<const T> items) {
    if (items.empty()) throw std::invalid_argument("Items are empty.");
    originalArray.assign(items.begin(), items.end());
    elements = originalArray;
}

template <typename T>
T ExlusiveRandom<T>::GetNext() {
    if (elements.empty()) elements.assign(originalArray.begin(), originalArray.end());
    const auto index = static_cast<std::ptrdiff_t>(Extensions::GetRandomIndex(elements));
    T element = std::move(elements[static_cast<std::size_t>(index)]);
    elements.erase(elements.begin() + index);
    return element;
}

}  // namespace Quarnix::Utils
