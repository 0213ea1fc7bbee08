#include "render/frame/program/feeds/media_feed_statuses.h"

#include <utility>

namespace tandra::clock {

MediaFeedStatuses::MediaFeedStatuses() : tables_(media_control::new_media_control().control) {}

void MediaFeedStatuses::tell(const Uuid& source, media_control::MediaStatus status) {
    tables_.update_media_status(source, std::move(status));
}

void MediaFeedStatuses::keep_only(const std::set<Uuid>& live) {
    tables_.prune_media(live);
}

void MediaFeedStatuses::set_listener(std::function<void(const Uuid& source)> listener) {
    tables_.set_media_listener(std::move(listener));
}

std::optional<json::Value> MediaFeedStatuses::status_of(const Uuid& source) const {
    std::optional<media_control::MediaStatus> status = tables_.media_status(source);
    if (!status) {
        return std::nullopt;
    }
    return media_control::media_status_json(*status);
}

std::optional<uint64_t> MediaFeedStatuses::pass_of(const Uuid& source) const {
    const std::optional<media_control::MediaStatus> status = tables_.media_status(source);
    return status ? std::optional(status->pass) : std::nullopt;
}

std::vector<Uuid> MediaFeedStatuses::sources() const {
    std::vector<Uuid> ids;
    for (const auto& [id, status] : tables_.media_statuses()) {
        ids.push_back(id);
    }
    return ids;
}

}  // namespace tandra::clock
