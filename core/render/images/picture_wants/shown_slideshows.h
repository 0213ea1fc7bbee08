#pragma once
// What a slideshow source shows, as every part of the renderer asks it: its show from the
// process's shows (folders in its list read by the pictures' folder worker), so the pictures
// read, measured, filtered and drawn follow one and the same show.

#include <cstdint>
#include <memory>
#include <optional>

#include "model/records/sources/source.h"
#include "render/images/picture_wants/picture_wants.h"
#include "render/sources/slideshows/slideshow.h"

namespace tandra::render {

// None for other sources and for a slideshow without pictures.
std::shared_ptr<const SlideshowPlan> shown_slideshow(const Source& source);

// Where the show stands at `time_ms` for the picture wants: its first file, the current and the
// next one, and whether the source's "size" sizes it.
std::optional<SlideshowAt> slideshow_at_time(const Source& source, int64_t time_ms);

}  // namespace tandra::render
