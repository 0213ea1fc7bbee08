#include "live/running_destinations.h"

namespace tandra::live {

std::optional<RunningDestination> running_destination_of(const json::Value& status) {
    if (!status.is_object()) {
        return std::nullopt;
    }
    const json::Value* id = status.find("destination_id");
    if (id == nullptr || id->if_string() == nullptr) {
        return std::nullopt;
    }
    const json::Value* state = status.find("state");
    const std::string* word = state == nullptr ? nullptr : state->if_string();
    const bool ended = word != nullptr && (*word == "failed" || *word == "refused" ||
                                           *word == "stopped");
    return RunningDestination{*id->if_string(), !ended};
}

std::vector<json::Value> live_destination_statuses(LiveControl& live) {
    std::vector<LiveDestination> copies;
    {
        auto list = live.more.strict();
        copies.assign(list->begin(), list->end());
    }
    std::vector<json::Value> statuses;
    for (const LiveDestination& destination : copies) {
        if (std::optional<json::Value> status = destination_status_now(destination)) {
            statuses.push_back(std::move(*status));
        }
    }
    return statuses;
}

std::vector<RunningDestination> running_destinations(LiveControl& live,
                                                     const std::vector<json::Value>& held) {
    std::vector<json::Value> statuses = held;
    for (json::Value& status : live_destination_statuses(live)) {
        statuses.push_back(std::move(status));
    }
    std::vector<RunningDestination> running;
    for (const json::Value& status : statuses) {
        if (std::optional<RunningDestination> one = running_destination_of(status)) {
            running.push_back(std::move(*one));
        }
    }
    return running;
}

}  // namespace tandra::live
