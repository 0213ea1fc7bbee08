#pragma once
// Which live destinations are still running, for the automation triggers' state: the status of
// each destination whose send group still runs, and the reading of status objects into
// destination ids with a running flag.

#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "live/live_control.h"

namespace tandra::live {

struct RunningDestination {
    std::string id;
    bool running = false;
    friend bool operator==(const RunningDestination&, const RunningDestination&) = default;
};

// None for a value that is not an object or whose "destination_id" is not a text; `running` is
// false when "state" is "failed", "refused" or "stopped", true for any other word, a missing
// "state" or one that is not a text.
std::optional<RunningDestination> running_destination_of(const json::Value& status);

// The status of each live destination in list order; one whose group has nothing running any
// more gives none.
std::vector<json::Value> live_destination_statuses(LiveControl& live);

// `held` (status objects the caller has already), then those of `live_destination_statuses`, each
// read with `running_destination_of`; those that don't read are left out.
std::vector<RunningDestination> running_destinations(LiveControl& live,
                                                     const std::vector<json::Value>& held = {});

}  // namespace tandra::live
