#pragma once
// An NV12 picture's chroma split into two planes, for converters that read three.

#include "media/pictures/planes_picture.h"

namespace tandra {

// A new YUV420P frame of the picture's size and properties; none for any other layout, for rows
// shorter than the picture's width, or when the frame can't be made.
FramePtr nv12_to_yuv420p(const PlanesPicture& picture);

}  // namespace tandra
