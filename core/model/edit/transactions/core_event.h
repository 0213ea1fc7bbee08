#pragma once
// `CoreEvent`: the message the model hands to each of its subscribers, tagged by "kind". The
// front end's event callback receives it as compact JSON text:
//     {"kind":"events","rev":N,"events":[...]}
//     {"kind":"resync","rev":N}
//     {"kind":"save_failed","error":"..."}

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"
#include "json/record.h"
#include "model/commands/change_event.h"

namespace tandra {

// The model committed a change (a transaction, an undo or a redo).
struct CoreEvents {
    uint64_t rev = 0;                 // the revision of the snapshot the change produced
    std::vector<ChangeEvent> events;  // in the order the change produced them
    friend bool operator==(const CoreEvents&, const CoreEvents&) = default;
};
// A message did not reach this subscriber: it must pull the whole state again.
struct CoreResync {
    uint64_t rev = 0;  // the revision handed along with the lost message
    friend bool operator==(const CoreResync&, const CoreResync&) = default;
};
// Writing the collection failed.
struct CoreSaveFailed {
    std::string error;  // the saver's display text of the failure
    friend bool operator==(const CoreSaveFailed&, const CoreSaveFailed&) = default;
};

using CoreEvent = std::variant<CoreEvents, CoreResync, CoreSaveFailed>;

template <std::same_as<CoreEvents> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("rev", &Self::rev), json::required("events", &Self::events));
}
template <std::same_as<CoreResync> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("rev", &Self::rev));
}
template <std::same_as<CoreSaveFailed> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("error", &Self::error));
}
template <std::same_as<CoreEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "CoreEvent", "kind", json::struct_variant<CoreEvents>("events", "Events"),
        json::struct_variant<CoreResync>("resync", "Resync"),
        json::struct_variant<CoreSaveFailed>("save_failed", "SaveFailed"));
}

// Appends the message as compact text, "kind" first. On failure (a change event that cannot be
// written) the caller drops the message; `out` may then hold part of it.
Result<void> write_core_event_message(std::string& out, const CoreEvent& message);

}  // namespace tandra
