#pragma once
// A labelled separator in the scene list.

#include <concepts>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"

namespace tandra {

struct SceneDivider {
    Uuid id;
    std::optional<std::string> name;  // kept as given; none: the divider has no label

    friend bool operator==(const SceneDivider&, const SceneDivider&) = default;
};

// A missing name is none in an object; the array form still needs its element. Written always,
// as null when none.
template <std::same_as<SceneDivider> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("SceneDivider", json::required("id", &Self::id),
                        json::optional("name", &Self::name));
}

}  // namespace tandra
