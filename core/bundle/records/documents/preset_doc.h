#pragma once
// "preset.json": one piece of a collection saved for reuse (a source, a scene, a dynamic source, an
// automation or a transition) with the layer, sources, scenes, rules and detectors it needs in their
// collection form, the names of what it points at but does not carry, and the canvas it was made
// on.

#include <array>
#include <concepts>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"
#include "model/automation/detector.h"
#include "model/automation/rule.h"
#include "model/records/layers/item.h"
#include "model/records/scenes/scene.h"
#include "model/records/sources/source.h"

namespace tandra::bundle {

enum class PresetKind : uint8_t { source, scene, dynamic, automation, transition };

template <std::same_as<PresetKind> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("PresetKind", "source", "scene", "dynamic", "automation",
                                 "transition");
}

// How a thing the preset points at is found by name in the collection it is dropped into.
namespace named_refs {
struct Scene {
    std::string name;
    friend bool operator==(const Scene&, const Scene&) = default;
};
template <std::same_as<Scene> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("name", &Self::name));
}

struct Source {
    std::string name;
    friend bool operator==(const Source&, const Source&) = default;
};
template <std::same_as<Source> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("name", &Self::name));
}

struct Layer {
    std::string scene;
    std::string places;
    friend bool operator==(const Layer&, const Layer&) = default;
};
template <std::same_as<Layer> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene),
                        json::required("places", &Self::places));
}

struct Effect {
    std::string owner;
    std::string name;
    friend bool operator==(const Effect&, const Effect&) = default;
};
template <std::same_as<Effect> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("owner", &Self::owner), json::required("name", &Self::name));
}

struct Framing {
    std::string scene;
    std::string places;
    std::string name;
    friend bool operator==(const Framing&, const Framing&) = default;
};
template <std::same_as<Framing> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene),
                        json::required("places", &Self::places),
                        json::required("name", &Self::name));
}
}  // namespace named_refs

using NamedRef = std::variant<named_refs::Scene, named_refs::Source, named_refs::Layer,
                              named_refs::Effect, named_refs::Framing>;

namespace named_refs {
template <std::same_as<NamedRef> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "NamedRef", "kind", json::struct_variant<Scene>("scene", "Scene"),
        json::struct_variant<Source>("source", "Source"),
        json::struct_variant<Layer>("layer", "Layer"),
        json::struct_variant<Effect>("effect", "Effect"),
        json::struct_variant<Framing>("framing", "Framing"));
}
}  // namespace named_refs

struct PresetDoc {
    std::string schema;
    uint32_t schema_version = 0;
    PresetKind kind = PresetKind::source;
    std::string name;
    Uuid root;
    std::optional<Item> item;
    std::vector<Source> sources;
    std::vector<Scene> scenes;
    std::vector<Rule> rules;
    std::vector<Detector> detectors;
    std::map<Uuid, NamedRef> refs;
    std::array<uint32_t, 2> canvas{};

    friend bool operator==(const PresetDoc&, const PresetDoc&) = default;
};

template <std::same_as<PresetDoc> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "PresetDoc", json::required("schema", &Self::schema),
        json::required("schema_version", &Self::schema_version),
        json::required("kind", &Self::kind), json::required("name", &Self::name),
        json::required("root", &Self::root),
        json::optional_defaulted("item", &Self::item).omit_when(json::when_none),
        json::defaulted("sources", &Self::sources), json::defaulted("scenes", &Self::scenes),
        json::defaulted("rules", &Self::rules), json::defaulted("detectors", &Self::detectors),
        json::defaulted("refs", &Self::refs).omit_when(json::when_empty),
        json::required("canvas", &Self::canvas));
}

inline constexpr std::string_view preset_schema = "tandra.preset";

std::expected<PresetDoc, json::ReadError> read_preset_doc(const json::Value& value);
Result<json::Value> preset_doc_value(const PresetDoc& doc);

}  // namespace tandra::bundle
