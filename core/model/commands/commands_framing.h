#pragma once
// Commands that keep a layer's saved framings (save, update, delete) and move the layer to one;
// and the checks of a framing's name and of framings an undo brings back.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/commands/command_error.h"
#include "model/records/values/easing.h"
#include "model/records/layers/framing.h"
#include "model/records/layers/item.h"

namespace tandra {

// Only the checks below read the state; the records need not see it.
struct ModelState;

namespace commands {

// Saves where the layer now stands (its targets, not a move in progress) under a new name.
struct SaveFraming {
    Uuid item;
    Uuid id;
    std::string name;
    std::optional<Easing> easing{};         // none: cubic in_out
    std::optional<uint32_t> duration_ms{};  // none: 600 ms; longer than a minute is cut to one
    friend bool operator==(const SaveFraming&, const SaveFraming&) = default;
};
template <std::same_as<SaveFraming> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("item", &C::item), json::required("id", &C::id),
        json::required("name", &C::name), json::optional_defaulted("duration_ms", &C::duration_ms),
        json::optional_defaulted("easing", &C::easing));
}

// Renames a framing, changes its move, or (`recapture`) saves the layer's present placement in it.
struct UpdateFraming {
    Uuid item;
    Uuid framing;
    std::optional<std::string> name{};
    bool recapture = false;
    std::optional<Easing> easing{};
    std::optional<uint32_t> duration_ms{};  // at most a minute
    friend bool operator==(const UpdateFraming&, const UpdateFraming&) = default;
};
template <std::same_as<UpdateFraming> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("item", &C::item), json::required("framing", &C::framing),
        json::optional_defaulted("name", &C::name),
        json::optional_defaulted("duration_ms", &C::duration_ms),
        json::optional_defaulted("easing", &C::easing), json::defaulted("recapture", &C::recapture));
}

struct DeleteFraming {
    Uuid item;
    Uuid framing;
    friend bool operator==(const DeleteFraming&, const DeleteFraming&) = default;
};
template <std::same_as<DeleteFraming> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item),
                        json::required("framing", &Self::framing));
}

// Glides the layer to the framing from where it is seen at `started_ms`.
struct MoveToFraming {
    Uuid item;
    Uuid framing;
    std::optional<int64_t> started_ms{};  // ms since 1970; none: now
    friend bool operator==(const MoveToFraming&, const MoveToFraming&) = default;
};
template <std::same_as<MoveToFraming> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("item", &C::item), json::required("framing", &C::framing),
        json::optional_defaulted("started_ms", &C::started_ms));
}

}  // namespace commands

// How long a framing saved without a duration takes to move to.
inline constexpr uint32_t default_framing_ms = 600;

// The name trimmed, when it is not empty and no framing but `skip` holds it in any letter case.
std::expected<std::string, CommandError> check_framing_name(const std::vector<Framing>& framings,
                                                            std::string_view name,
                                                            std::optional<Uuid> skip);

// DuplicateId for the first framing of `restored` that `current` lacks and whose id a node took
// meanwhile: an undo that brings a framing back checks it as saving it did.
std::expected<void, CommandError> check_restored_framings(const ModelState& state,
                                                          const Item& current,
                                                          const Item& restored);

}  // namespace tandra
