#pragma once
// Commands that delete a node and put back what a deletion removed.

#include "base/base.h"
#include "json/json.h"
#include "model/command_deleted_node.h"
#include "model/source.h"

namespace tandra {

namespace commands {

// ---- Deletion ----

// Deletes a source, scene or scene divider with everything that exists only because of it.
struct DeleteNode {
    Uuid id;
    friend bool operator==(const DeleteNode&, const DeleteNode&) = default;
};
constexpr auto describe(json::As<DeleteNode>) {
    return json::fields(json::required("id", &DeleteNode::id));
}

// Internal: puts back what a delete_node removed.
struct RestoreDeleted {
    DeletedNode node;
    friend bool operator==(const RestoreDeleted&, const RestoreDeleted&) = default;
};
constexpr auto describe(json::As<RestoreDeleted>) {
    return json::fields(json::required("node", &RestoreDeleted::node));
}

// Internal: puts back a whole source record.
struct SetSourceRaw {
    Source source;
    friend bool operator==(const SetSourceRaw&, const SetSourceRaw&) = default;
};
constexpr auto describe(json::As<SetSourceRaw>) {
    return json::fields(json::required("source", &SetSourceRaw::source));
}

}  // namespace commands

}  // namespace tandra
