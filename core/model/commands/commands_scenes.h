#pragma once
// Commands that make, copy and order scenes, dividers and split rows.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "json/record_usize.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/property_bag.h"

namespace tandra {

namespace commands {

// ---- Scenes and the scene list ----

// A new empty scene with a layout for the main canvas; `index` is its place in the scene list.
struct CreateScene {
    Uuid id;
    std::string name;
    std::optional<uint64_t> index;  // none, or past the end: at the end
    friend bool operator==(const CreateScene&, const CreateScene&) = default;
};
template <std::same_as<CreateScene> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id), json::required("name", &Self::name),
                        json::optional_defaulted("index", &Self::index)
                            .template with_codec<json::OptionalUsize<uint64_t>>());
}

// A new scene as a copy of `scene`; none as `index` places it right after the original.
struct DuplicateScene {
    Uuid scene;
    Uuid id;
    std::string name;
    std::optional<uint64_t> index;
    friend bool operator==(const DuplicateScene&, const DuplicateScene&) = default;
};
template <std::same_as<DuplicateScene> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("scene", &C::scene), json::required("id", &C::id),
                        json::required("name", &C::name),
                        json::optional_defaulted("index", &C::index)
                            .template with_codec<json::OptionalUsize<uint64_t>>());
}

// An extra row of the source `parent` (in the mixer, say), shown by no scene.
struct CreateSplitRow {
    Uuid id;
    Uuid parent;
    std::string name;
    PropertyBag props;
    AudioSettings audio;
    friend bool operator==(const CreateSplitRow&, const CreateSplitRow&) = default;
};
template <std::same_as<CreateSplitRow> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("id", &C::id), json::required("parent", &C::parent),
                        json::required("name", &C::name), json::defaulted("props", &C::props),
                        json::required("audio", &C::audio));
}

// Moves a scene or divider to another place in the scene list.
struct MoveScene {
    Uuid scene;
    uint64_t to_index = 0;
    friend bool operator==(const MoveScene&, const MoveScene&) = default;
};
template <std::same_as<MoveScene> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene),
                        json::required("to_index", &Self::to_index).template with_codec<json::Usize<uint64_t>>());
}

// A divider in the scene list; its name is trimmed but not a node name.
struct CreateSceneDivider {
    Uuid id;
    std::optional<std::string> name;
    std::optional<uint64_t> index;
    friend bool operator==(const CreateSceneDivider&, const CreateSceneDivider&) = default;
};
template <std::same_as<CreateSceneDivider> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("id", &C::id),
                        json::optional_defaulted("name", &C::name),
                        json::optional_defaulted("index", &C::index)
                            .template with_codec<json::OptionalUsize<uint64_t>>());
}

struct SetDividerName {
    Uuid id;
    std::optional<std::string> name;  // none, or only white space: no name
    friend bool operator==(const SetDividerName&, const SetDividerName&) = default;
};
template <std::same_as<SetDividerName> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id),
                        json::optional("name", &Self::name));
}

}  // namespace commands

}  // namespace tandra
