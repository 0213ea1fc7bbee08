#pragma once
// The set-up window's choice for one named source, as the front end sends it: {"source": id,
// "viewers", "in_vod", "stem"}, the choice's members beside the id in one object (never an
// array: the choice has no array form of its own there).

#include <concepts>
#include <expected>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/read_error.h"
#include "json/record.h"
#include "model/edit/audio/audio_route.h"

namespace tandra {

struct SetupPick {
    Uuid source;
    RouteChoice choice;
    friend bool operator==(const SetupPick&, const SetupPick&) = default;
};
template <std::same_as<SetupPick> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("SetupPick", json::required("source", &Self::source),
                        json::spread(&Self::choice));
}

// A JSON array of picks; the first pick that does not read fails the whole list.
std::expected<std::vector<SetupPick>, json::ReadError> read_setup_picks(std::string_view text);

// The rows the model applies, in pick order.
std::vector<AudioSetupEntry> setup_entries_of(const std::vector<SetupPick>& picks);

}  // namespace tandra
