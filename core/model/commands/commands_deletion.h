#pragma once

#include <concepts>
// Commands that delete a node and put back what a deletion removed.

#include "base/uuid.h"
#include "json/record.h"
#include "model/commands/command_deleted_node.h"
#include "model/records/sources/source.h"

namespace tandra {

namespace commands {

// ---- Deletion ----

// Deletes a source, scene or scene divider with everything that exists only because of it.
struct DeleteNode {
    Uuid id;
    friend bool operator==(const DeleteNode&, const DeleteNode&) = default;
};
template <std::same_as<DeleteNode> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id));
}

// Internal: puts back what a delete_node removed.
struct RestoreDeleted {
    DeletedNode node;
    friend bool operator==(const RestoreDeleted&, const RestoreDeleted&) = default;
};
template <std::same_as<RestoreDeleted> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("node", &Self::node));
}

// Internal: puts back a whole source record.
struct SetSourceRaw {
    Source source;
    friend bool operator==(const SetSourceRaw&, const SetSourceRaw&) = default;
};
template <std::same_as<SetSourceRaw> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source));
}

}  // namespace commands

}  // namespace tandra
