#include "render/sources/web_pages/page_uploads.h"

#include <algorithm>

#include "render/sources/page_frames/dirty_rects.h"

namespace tandra::render {

std::vector<DamageRect> web_page_dirty_rects(const web::PageFrame& frame) {
    const size_t count = std::min<size_t>(frame.rect_count, frame.rects.size());
    std::vector<DamageRect> rects;
    rects.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const web::PageDirtyRect& r = frame.rects[i];
        rects.push_back({r.x, r.y, r.width, r.height});
    }
    return rects;
}

bool page_picture_fits(const LiveRecord& live, uint32_t width, uint32_t height) {
    return live.picture && !live.fed_by_video && live.picture->width == width &&
           live.picture->height == height && live.picture->format == page_picture_format;
}

namespace {

void note_new_content(LiveRecord& live) {
    ++live.generation;
    live.changed = true;
}

}  // namespace

bool CardPageUploads::upload_whole(LiveRecord& live, const web::PageFrame& frame) {
    if (!frame.pixels ||
        !ensure_live_picture(context_, live, frame.width, frame.height, page_picture_format)) {
        return false;
    }
    const DamageRect all{0, 0, frame.width, frame.height};
    if (!upload_dirty_rects(context_.device, live.picture->texture->texture.get(), *frame.pixels,
                            frame.width, frame.height, std::span(&all, 1), true)) {
        return false;
    }
    live.current = std::monostate{};
    note_new_content(live);
    return true;
}

bool CardPageUploads::upload_rects(LiveRecord& live, const web::PageFrame& frame,
                                   std::span<const DamageRect> rects) {
    if (!frame.pixels || !live.picture || !live.picture->texture) {
        return false;
    }
    if (rects.empty()) {
        return true;  // nothing changed
    }
    if (!upload_dirty_rects(context_.device, live.picture->texture->texture.get(), *frame.pixels,
                            frame.width, frame.height, rects, true)) {
        return false;
    }
    note_new_content(live);
    return true;
}

}  // namespace tandra::render
