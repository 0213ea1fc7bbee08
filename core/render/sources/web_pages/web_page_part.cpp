#include "render/sources/web_pages/web_page_part.h"

#include <algorithm>
#include <limits>

namespace tandra::render {

WebPagePart& web_page_part(SourceRuntime& runtime) {
    if (auto* part = dynamic_cast<WebPagePart*>(runtime.web_page.get())) {
        return *part;
    }
    runtime.web_page = std::make_unique<WebPagePart>();
    return static_cast<WebPagePart&>(*runtime.web_page);
}

namespace {

const WebPagePart* page_part_of(const SourceRuntime& runtime) {
    return dynamic_cast<const WebPagePart*>(runtime.web_page.get());
}

}  // namespace

std::vector<uint32_t> undrawn_page_paints(const SourceRuntimes& runtimes) {
    std::vector<uint32_t> counts;
    for (const auto& [id, runtime] : runtimes) {
        const WebPagePart* part = page_part_of(runtime);
        if (part == nullptr || !part->opened || !part->shown) {
            continue;
        }
        const uint64_t newest = part->opened->page->page_frame_number();
        if (newest == 0 || newest == part->opened->drawn) {
            continue;
        }
        // A page started again counts from 1 anew: any other number is a paint not drawn.
        const uint64_t behind = newest > part->opened->drawn ? newest - part->opened->drawn : 1;
        counts.push_back(static_cast<uint32_t>(
            std::min<uint64_t>(behind, std::numeric_limits<uint32_t>::max())));
    }
    return counts;
}

bool page_sound_on_show(const SourceRuntimes& runtimes) {
    return std::ranges::any_of(runtimes, [](const auto& entry) {
        const WebPagePart* part = page_part_of(entry.second);
        return part != nullptr && part->opened && part->shown && part->opened->settings.audio;
    });
}

void note_page_pictures_drawn(SourceRuntimes& runtimes) {
    for (auto& [id, runtime] : runtimes) {
        if (auto* part = dynamic_cast<WebPagePart*>(runtime.web_page.get()); part && part->opened) {
            part->opened->drawn = part->opened->looked_at;
        }
    }
}

}  // namespace tandra::render
