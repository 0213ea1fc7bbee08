#include "model/devices/capture_sources.h"

#include <utility>

#include "model/usage/sort_order.h"

namespace tandra {

std::vector<CaptureSource> capture_sources(const ModelState& state) {
    std::vector<std::pair<Shared<Source>, CaptureIdentity>> found;
    for (const auto& [id, source] : state.sources) {
        if (source->owner) {
            continue;
        }
        if (std::optional<CaptureIdentity> identity =
                capture_identity(source->type_id, source->props)) {
            found.emplace_back(source, std::move(*identity));
        }
    }
    using Entry = std::pair<Shared<Source>, CaptureIdentity>;
    sort_capture_sources(
        found, [](const Entry& e) { return e.first->name.text(); },
        [](const Entry& e) { return e.first->id; });
    std::vector<CaptureSource> sources;
    sources.reserve(found.size());
    for (auto& [source, identity] : found) {
        sources.push_back(CaptureSource{source->id, std::move(identity)});
    }
    return sources;
}

}  // namespace tandra
