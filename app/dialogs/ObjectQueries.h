#pragma once
#include <type_traits>
#include <vector>

#include "core/Bounds.h"
#include "core/MapDocument.h"

// The first selected object of one kind in entity order, then object order; null when none is.
template <typename Object, typename Document>
auto* firstSelected(Document& document, std::vector<Object> Entity::*list) {
    using Result = std::conditional_t<std::is_const_v<Document>, const Object, Object>;
    for (auto& entity : document.entities)
        for (auto& object : entity.*list)
            if (object.selected) return static_cast<Result*>(&object);
    return static_cast<Result*>(nullptr);
}

// Extent of a box per axis; an empty box (an object without points) measures 0.
inline Vector3 boxSize(const Bounds& box) { return box.isEmpty() ? Vector3{0, 0, 0} : box.max - box.min; }
