#include "render/images/picture_wants/shown_slideshows.h"

#include "model/records/values/property_bag.h"
#include "render/images/picture_wants/shown_pictures.h"
#include "render/sources/slideshows/slideshow_shows.h"

namespace tandra::render {

std::shared_ptr<const SlideshowPlan> shown_slideshow(const Source& source) {
    if (source.type_id != slideshow_type) {
        return nullptr;
    }
    return slideshow_shows().show(source, picture_folder_listings());
}

std::optional<SlideshowAt> slideshow_at_time(const Source& source, int64_t time_ms) {
    const std::shared_ptr<const SlideshowPlan> plan = shown_slideshow(source);
    if (!plan) {
        return std::nullopt;
    }
    const SlideshowFrame at = slideshow_frame(*plan, time_ms);
    return SlideshowAt{plan->files.front(), at.current, at.next,
                       property_if<ValueKind::vec2>(source.props, "size") != nullptr};
}

}  // namespace tandra::render
