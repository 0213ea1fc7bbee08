#include "render/images/picture_wants/slideshow_in_use.h"

#include <optional>

namespace tandra::render {

std::map<Uuid, std::string> slideshow_pictures_in_use(
    const ModelState& snapshot, const PictureSources& sources,
    const std::map<Uuid, std::string>& last_shown) {
    std::map<Uuid, std::string> in_use;
    auto stored = [&](const std::string& path) {
        return sources.in_store && sources.in_store(path);
    };
    for (const auto& [id, source] : snapshot.sources) {
        if (source->type_id != "tandra.slideshow" || !sources.slideshow) {
            continue;
        }
        const std::optional<SlideshowAt> at = sources.slideshow(*source);
        if (!at) {
            continue;
        }
        const auto last = last_shown.find(id);
        if (last != last_shown.end() && stored(last->second)) {
            in_use.emplace(id, last->second);
        } else if (stored(at->first)) {
            in_use.emplace(id, at->first);
        }
    }
    return in_use;
}

}  // namespace tandra::render
