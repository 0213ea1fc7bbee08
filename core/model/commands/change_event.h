#pragma once
// What one committed edit changed in the collection: the `ChangeEvent` family, tagged by "event".
// The edit command bus raises them in the order it makes the changes and ends every committed
// transaction with `committed`. The core only writes them: as compact text in declaration order
// (the core event message) and as a document value, whose members stand in key order (the
// answer of a committed transaction).
//
// Every member is always written; an absent optional scene is written as null.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "json/record.h"
#include "json/value.h"

namespace tandra {

struct NodeCreatedEvent {
    Uuid id;
    friend bool operator==(const NodeCreatedEvent&, const NodeCreatedEvent&) = default;
};
struct NodeDeletedEvent {
    Uuid id;
    friend bool operator==(const NodeDeletedEvent&, const NodeDeletedEvent&) = default;
};
// The names are kept as the display texts the node had and has.
struct NodeRenamedEvent {
    Uuid id;
    std::string old_name;  // "old"
    std::string new_name;  // "new"
    friend bool operator==(const NodeRenamedEvent&, const NodeRenamedEvent&) = default;
};
// A kept alias was dropped because another node now bears that name.
struct AliasRetiredEvent {
    std::string name;
    Uuid old_target;
    Uuid taken_by;
    friend bool operator==(const AliasRetiredEvent&, const AliasRetiredEvent&) = default;
};
struct PropertiesChangedEvent {
    Uuid node;
    std::vector<std::string> keys;  // the names of the changed properties; may be empty
    friend bool operator==(const PropertiesChangedEvent&, const PropertiesChangedEvent&) = default;
};
struct ItemAddedEvent {
    Uuid scene;
    Uuid item;
    friend bool operator==(const ItemAddedEvent&, const ItemAddedEvent&) = default;
};
struct ItemRemovedEvent {
    Uuid scene;
    Uuid item;
    friend bool operator==(const ItemRemovedEvent&, const ItemRemovedEvent&) = default;
};
struct ItemReorderedEvent {
    Uuid scene;
    Uuid item;
    friend bool operator==(const ItemReorderedEvent&, const ItemReorderedEvent&) = default;
};
struct ItemTransformChangedEvent {
    Uuid item;
    friend bool operator==(const ItemTransformChangedEvent&,
                           const ItemTransformChangedEvent&) = default;
};
struct ItemVisibilityChangedEvent {
    Uuid item;
    bool visible = false;
    bool animate = false;  // the animate flag of the command that changed the visibility
    friend bool operator==(const ItemVisibilityChangedEvent&,
                           const ItemVisibilityChangedEvent&) = default;
};
struct ItemChangedEvent {
    Uuid item;
    friend bool operator==(const ItemChangedEvent&, const ItemChangedEvent&) = default;
};
struct AudioChangedEvent {
    Uuid source;
    friend bool operator==(const AudioChangedEvent&, const AudioChangedEvent&) = default;
};
struct CanvasChangedEvent {
    Uuid canvas;
    friend bool operator==(const CanvasChangedEvent&, const CanvasChangedEvent&) = default;
};
struct ProgramChangedEvent {
    Uuid canvas;
    Uuid scene;
    friend bool operator==(const ProgramChangedEvent&, const ProgramChangedEvent&) = default;
};
struct PreviewChangedEvent {
    std::optional<Uuid> scene;  // none: there is no preview scene
    friend bool operator==(const PreviewChangedEvent&, const PreviewChangedEvent&) = default;
};
struct TransitionChangedEvent {
    std::optional<Uuid> scene;  // none: the change concerns no single scene
    friend bool operator==(const TransitionChangedEvent&, const TransitionChangedEvent&) = default;
};
struct ScenesReorderedEvent {
    friend bool operator==(const ScenesReorderedEvent&, const ScenesReorderedEvent&) = default;
};
struct DividerChangedEvent {
    Uuid id;
    friend bool operator==(const DividerChangedEvent&, const DividerChangedEvent&) = default;
};
struct FilterChainChangedEvent {
    Uuid source;
    friend bool operator==(const FilterChainChangedEvent&,
                           const FilterChainChangedEvent&) = default;
};
struct RuleChangedEvent {
    Uuid id;
    friend bool operator==(const RuleChangedEvent&, const RuleChangedEvent&) = default;
};
struct DetectorChangedEvent {
    Uuid id;
    friend bool operator==(const DetectorChangedEvent&, const DetectorChangedEvent&) = default;
};
struct NeonPalettesChangedEvent {
    friend bool operator==(const NeonPalettesChangedEvent&,
                           const NeonPalettesChangedEvent&) = default;
};
// Always the last event of a committed transaction.
struct CommittedEvent {
    uint64_t rev = 0;   // the collection's revision after the commit
    std::string label;  // a copy of the transaction's label
    friend bool operator==(const CommittedEvent&, const CommittedEvent&) = default;
};

// The alternatives of `ChangeEvent`, in its order: X(Record) once for each.
// clang-format off
#define TANDRA_CHANGE_EVENT_RECORDS(X) \
    X(NodeCreatedEvent) X(NodeDeletedEvent) X(NodeRenamedEvent) X(AliasRetiredEvent)               \
    X(PropertiesChangedEvent) X(ItemAddedEvent) X(ItemRemovedEvent) X(ItemReorderedEvent)          \
    X(ItemTransformChangedEvent) X(ItemVisibilityChangedEvent) X(ItemChangedEvent)                 \
    X(AudioChangedEvent) X(CanvasChangedEvent) X(ProgramChangedEvent) X(PreviewChangedEvent)       \
    X(TransitionChangedEvent) X(ScenesReorderedEvent) X(DividerChangedEvent)                       \
    X(FilterChainChangedEvent) X(RuleChangedEvent) X(DetectorChangedEvent)                         \
    X(NeonPalettesChangedEvent) X(CommittedEvent)
// clang-format on

// Used as a std::variant (std::visit, std::get, holds_alternative reach the base). Made from a
// record, copied, moved, destroyed and compared out of line (change_event.cpp): the variant's
// own converting constructor ran overload resolution over every alternative and built the
// storage one nesting level per alternative, and its copy and comparison instantiated every
// alternative's, in each file that made, copied or compared an event.
struct ChangeEvent
    : std::variant<NodeCreatedEvent, NodeDeletedEvent, NodeRenamedEvent, AliasRetiredEvent,
                   PropertiesChangedEvent, ItemAddedEvent, ItemRemovedEvent, ItemReorderedEvent,
                   ItemTransformChangedEvent, ItemVisibilityChangedEvent, ItemChangedEvent,
                   AudioChangedEvent, CanvasChangedEvent, ProgramChangedEvent, PreviewChangedEvent,
                   TransitionChangedEvent, ScenesReorderedEvent, DividerChangedEvent,
                   FilterChainChangedEvent, RuleChangedEvent, DetectorChangedEvent,
                   NeonPalettesChangedEvent, CommittedEvent> {
#define TANDRA_CHANGE_EVENT_FROM_RECORD(Record) \
    ChangeEvent(const Record& record);          \
    ChangeEvent(Record&& record);
    TANDRA_CHANGE_EVENT_RECORDS(TANDRA_CHANGE_EVENT_FROM_RECORD)
#undef TANDRA_CHANGE_EVENT_FROM_RECORD

    ChangeEvent();
    ChangeEvent(const ChangeEvent& other);
    ChangeEvent(ChangeEvent&& other) noexcept;
    ChangeEvent& operator=(const ChangeEvent& other);
    ChangeEvent& operator=(ChangeEvent&& other) noexcept;
    ~ChangeEvent();

    // As the variant compares: the same alternative with equal members.
    friend bool operator==(const ChangeEvent& a, const ChangeEvent& b);
};

template <std::same_as<NodeCreatedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id));
}
template <std::same_as<NodeDeletedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id));
}
template <std::same_as<NodeRenamedEvent> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::fields(json::required("id", &E::id), json::required("old", &E::old_name),
                        json::required("new", &E::new_name));
}
template <std::same_as<AliasRetiredEvent> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::fields(json::required("name", &E::name),
                        json::required("old_target", &E::old_target),
                        json::required("taken_by", &E::taken_by));
}
template <std::same_as<PropertiesChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::fields(json::required("node", &E::node), json::required("keys", &E::keys));
}
template <std::same_as<ItemAddedEvent> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::fields(json::required("scene", &E::scene), json::required("item", &E::item));
}
template <std::same_as<ItemRemovedEvent> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::fields(json::required("scene", &E::scene), json::required("item", &E::item));
}
template <std::same_as<ItemReorderedEvent> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::fields(json::required("scene", &E::scene), json::required("item", &E::item));
}
template <std::same_as<ItemTransformChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}
template <std::same_as<ItemVisibilityChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::fields(json::required("item", &E::item), json::required("visible", &E::visible),
                        json::required("animate", &E::animate));
}
template <std::same_as<ItemChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}
template <std::same_as<AudioChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source));
}
template <std::same_as<CanvasChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("canvas", &Self::canvas));
}
template <std::same_as<ProgramChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::fields(json::required("canvas", &E::canvas), json::required("scene", &E::scene));
}
// Written as null when absent, never left out.
template <std::same_as<PreviewChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional("scene", &Self::scene));
}
template <std::same_as<TransitionChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional("scene", &Self::scene));
}
template <std::same_as<DividerChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id));
}
template <std::same_as<FilterChainChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source));
}
template <std::same_as<RuleChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id));
}
template <std::same_as<DetectorChangedEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id));
}
template <std::same_as<CommittedEvent> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::fields(json::required("rev", &E::rev), json::required("label", &E::label));
}

template <std::same_as<ChangeEvent> Self>
constexpr auto describe(json::As<Self>) {
    namespace j = json;
    return j::internally_tagged<Self>(
        "ChangeEvent", "event", j::struct_variant<NodeCreatedEvent>("node_created", "NodeCreated"),
        j::struct_variant<NodeDeletedEvent>("node_deleted", "NodeDeleted"),
        j::struct_variant<NodeRenamedEvent>("node_renamed", "NodeRenamed"),
        j::struct_variant<AliasRetiredEvent>("alias_retired", "AliasRetired"),
        j::struct_variant<PropertiesChangedEvent>("properties_changed", "PropertiesChanged"),
        j::struct_variant<ItemAddedEvent>("item_added", "ItemAdded"),
        j::struct_variant<ItemRemovedEvent>("item_removed", "ItemRemoved"),
        j::struct_variant<ItemReorderedEvent>("item_reordered", "ItemReordered"),
        j::struct_variant<ItemTransformChangedEvent>("item_transform_changed",
                                                     "ItemTransformChanged"),
        j::struct_variant<ItemVisibilityChangedEvent>("item_visibility_changed",
                                                      "ItemVisibilityChanged"),
        j::struct_variant<ItemChangedEvent>("item_changed", "ItemChanged"),
        j::struct_variant<AudioChangedEvent>("audio_changed", "AudioChanged"),
        j::struct_variant<CanvasChangedEvent>("canvas_changed", "CanvasChanged"),
        j::struct_variant<ProgramChangedEvent>("program_changed", "ProgramChanged"),
        j::struct_variant<PreviewChangedEvent>("preview_changed", "PreviewChanged"),
        j::struct_variant<TransitionChangedEvent>("transition_changed", "TransitionChanged"),
        j::unit_variant<ScenesReorderedEvent>("scenes_reordered", "ScenesReordered"),
        j::struct_variant<DividerChangedEvent>("divider_changed", "DividerChanged"),
        j::struct_variant<FilterChainChangedEvent>("filter_chain_changed", "FilterChainChanged"),
        j::struct_variant<RuleChangedEvent>("rule_changed", "RuleChanged"),
        j::struct_variant<DetectorChangedEvent>("detector_changed", "DetectorChanged"),
        j::unit_variant<NeonPalettesChangedEvent>("neon_palettes_changed", "NeonPalettesChanged"),
        j::struct_variant<CommittedEvent>("committed", "Committed"));
}

// The event as a document value: an object whose members stand in key order. Fails only when
// the JSON writer does.
Result<json::Value> change_event_to_json_value(const ChangeEvent& event);

// One element per event, in list order.
Result<json::Value> change_events_to_json_array(const std::vector<ChangeEvent>& events);

// Appends the event as compact text: "event" first, then the members in declaration order.
Result<void> write_change_event_json(std::string& out, const ChangeEvent& event);

}  // namespace tandra
