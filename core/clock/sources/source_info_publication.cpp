#include "clock/sources/source_info_publication.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tandra::clock {

std::vector<Uuid> changed_picture_sizes(const SourceInfoTables& published,
                                        const SourceInfoTables& fresh) {
    std::vector<Uuid> changed;
    for (const auto& [id, size] : fresh.sizes) {
        const auto old = published.sizes.find(id);
        if (old == published.sizes.end() || old->second != size) {
            changed.push_back(id);
        }
    }
    for (const auto& [id, size] : published.sizes) {
        if (!fresh.sizes.contains(id)) {
            changed.push_back(id);
        }
    }
    std::ranges::sort(changed);
    return changed;
}

void publish_source_info(ClockShared& shared, SourceInfoTables fresh) {
    std::vector<Uuid> changed;
    {
        auto info = shared.info.strict();
        changed = changed_picture_sizes(*info, fresh);
        std::swap(*info, fresh);
    }
    // The old record goes here, outside the lock.
    fresh = {};
    if (changed.empty()) {
        return;
    }
    auto callback = shared.live_size_callback.strict();
    if (callback->function == nullptr) {
        return;
    }
    for (const Uuid& id : changed) {
        const std::string text = uuid_text(id);
        callback->function(callback->context, text.c_str());
    }
}

}  // namespace tandra::clock
