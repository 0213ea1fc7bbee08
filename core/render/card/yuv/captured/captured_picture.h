#pragma once
// A decoded picture as the YUV upload reads it: its layout, size, chroma shifts, colour and
// each plane's rows, the picture itself kept alive by the record.

#include <memory>

#include "media/pictures/planes_picture.h"
#include "render/card/yuv/yuv_staging.h"

namespace tandra::render {

// A plane's bytes are its stride times its rows (the chroma planes' rows rounded up by the
// chroma shift); a plane stored bottom-up (negative stride) counts as holding none, so the
// upload turns it away instead of reading before it.
std::shared_ptr<const CapturedYuv> captured_yuv_of(
    const std::shared_ptr<const tandra::PlanesPicture>& picture);

}  // namespace tandra::render
