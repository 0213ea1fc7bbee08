#include "clock/renderer/keep_ready_answer.h"

#include <map>
#include <memory>
#include <set>

#include "model/state/model_state.h"
#include "render/generated/chat_overlay/services/keep_ready.h"

namespace tandra {

std::optional<json::Value> keep_ready_answer(clock::ClockShared& shared, int64_t unix_ms) {
    const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(shared);
    if (!feed) {
        return std::nullopt;
    }
    // The clock's feeds carry the collection they were made over.
    const auto state = std::static_pointer_cast<const ModelState>(feed->snapshot_at(unix_ms).model);
    if (!state) {
        return std::nullopt;
    }
    // The sources with a picture now are the ones whose resources are held.
    std::map<Uuid, chat_overlay::PictureSize> measured;
    std::set<Uuid> loaded;
    {
        auto info = shared.info.strict();
        for (const auto& [id, size] : info->sizes) {
            measured.emplace(id, chat_overlay::PictureSize{size.width, size.height});
            loaded.insert(id);
        }
    }
    const chat_overlay::KeepReadyEstimate estimate =
        chat_overlay::estimate_keep_ready_memory(*state, measured, loaded);
    json::Object answer;
    answer.emplace("bytes", estimate.bytes);
    answer.emplace("extra_bytes", estimate.extra_bytes);
    answer.emplace("measured", estimate.measured);
    answer.emplace("sources", estimate.sources);
    return json::Value(std::move(answer));
}

}  // namespace tandra
