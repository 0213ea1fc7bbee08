#include "render/images/stills/missing_pictures.h"

#include <fmt/format.h>

namespace tandra::render {

bool failed_read_resting(StillClock::time_point failed_at, std::optional<uint64_t> file_time_then,
                         std::optional<uint64_t> file_time_now, StillClock::time_point now) {
    return now - failed_at < failed_read_rest && file_time_then == file_time_now;
}

std::vector<std::string> due_full_size_retries(
    std::map<std::string, StillClock::time_point, std::less<>>& retries,
    const StillPaths& all_wanted, StillPaths& requested, StillPaths& rereads,
    StillClock::time_point now) {
    std::erase_if(retries, [&](const auto& entry) { return !all_wanted.contains(entry.first); });
    std::vector<std::string> due;
    for (auto& [path, last] : retries) {
        if (now - last >= full_size_retry_every && !requested.contains(path)) {
            last = now;
            requested.insert(path);
            rereads.insert(path);
            due.push_back(path);
        }
    }
    return due;
}

MissingPlan plan_missing_pictures(const MissingInputs& in, StillPaths& requested,
                                  StillPaths& told_early) {
    MissingPlan plan;
    auto request_now = [&](const std::string& path) {
        if (in.upload_waiting && in.upload_waiting(path)) {
            return;
        }
        if (requested.insert(path).second) {
            plan.actions.push_back(RequestNow{path});
        } else {
            plan.actions.push_back(PromoteRead{path});
        }
    };
    auto request_later = [&](const std::string& path) {
        requested.insert(path);
        plan.actions.push_back(RequestLater{path});
    };
    for (const std::string& path : in.all_wanted) {
        if (in.stored && in.stored(path)) {
            continue;
        }
        if (path.starts_with(memory_still_prefix)) {
            request_later(path);
            continue;
        }
        if (in.resting && in.resting(path)) {
            continue;
        }
        if (in.on_air_now.contains(path)) {
            if (!in.screenshot && in.budget_evicted.contains(path)) {
                if (told_early.insert(path).second && in.file_readable && in.file_readable(path)) {
                    plan.said.push_back(fmt::format(
                        "picture: \"{}\" came on air before it was ready: it shows as soon as "
                        "it's read (in the background; the frames don't wait for it)\n",
                        path));
                }
                request_now(path);
            } else if (in.upload_waiting && in.upload_waiting(path)) {
                plan.actions.push_back(FinishUpload{path});
            } else {
                plan.actions.push_back(ReadOnFrame{path});
            }
            continue;
        }
        if (in.slideshow_upcoming.contains(path)) {
            request_now(path);
            continue;
        }
        if (requested.contains(path)) {
            continue;
        }
        // Read-ahead pictures count against the budget like the rest, so an evicted one is not
        // read again at once.
        if (in.budget_evicted.contains(path) ||
            (in.kept_only.contains(path) && !in.prefetch.contains(path))) {
            continue;
        }
        const std::optional<uint64_t> bytes = in.known_bytes ? in.known_bytes(path) : std::nullopt;
        plan.budget_candidates.push_back({path, bytes.value_or(unknown_picture_bytes), {}});
    }
    return plan;
}

}  // namespace tandra::render
