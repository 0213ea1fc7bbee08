#pragma once
// A web page's memory frames put on the source's picture: the whole frame, or only the
// rectangles that changed. The picture is RGBA (the card refuses sRGB BGRA pictures at its
// compatibility level), so red and blue swap on the way.

#include <cstdint>
#include <span>
#include <vector>

#include "render/card/upload_checks/upload_checks.h"
#include "render/sources/live/live_pictures.h"
#include "web/page_link.h"

namespace tandra::render {

// The format of a page's picture on the card.
inline constexpr uint32_t page_picture_format = WGPUTextureFormat_RGBA8UnormSrgb;

// The frame's own changed rectangles (at most the four it has room for).
std::vector<DamageRect> web_page_dirty_rects(const web::PageFrame& frame);

// Whether the source's picture can take only the changes of a frame of this size.
bool page_picture_fits(const LiveRecord& live, uint32_t width, uint32_t height);

class PagePictureUploads {
  public:
    virtual ~PagePictureUploads() = default;
    // The frame's pixels hold width x height x 4 bytes: the caller checked. The picture is made
    // at the frame's size as needed. False when the card took nothing.
    virtual bool upload_whole(LiveRecord& live, const web::PageFrame& frame) = 0;
    // Every rectangle lies inside the frame and its pixels, and the picture fits the frame.
    virtual bool upload_rects(LiveRecord& live, const web::PageFrame& frame,
                              std::span<const DamageRect> rects) = 0;
};

// Uploads through the renderer's queue.
class CardPageUploads final : public PagePictureUploads {
  public:
    explicit CardPageUploads(const LivePictureContext& context) : context_(context) {}
    bool upload_whole(LiveRecord& live, const web::PageFrame& frame) override;
    bool upload_rects(LiveRecord& live, const web::PageFrame& frame,
                      std::span<const DamageRect> rects) override;

  private:
    const LivePictureContext& context_;
};

}  // namespace tandra::render
