#pragma once
// A labelled separator in the scene list.

#include <optional>
#include <string>

#include "base/base.h"
#include "json/json.h"

namespace tandra {

struct SceneDivider {
    Uuid id;
    std::optional<std::string> name;  // kept as given; none: the divider has no label

    friend bool operator==(const SceneDivider&, const SceneDivider&) = default;
};

// A missing name is none in an object; the array form still needs its element. Written always,
// as null when none.
constexpr auto describe(json::As<SceneDivider>) {
    return json::record("SceneDivider", json::required("id", &SceneDivider::id),
                        json::optional("name", &SceneDivider::name));
}

}  // namespace tandra
