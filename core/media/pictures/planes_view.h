#pragma once
// Pictures made from 8-bit FFmpeg frames whose planes the renderer uploads as they are. Each
// gives nothing (unsupported) for a frame whose pixel format has no layout here, whose sides are
// zero, past the size limits or odd where the chroma is halved, or whose planes are shorter than
// their rows need; the caller then takes another path (an RGBA conversion of its own).

#include "media/pictures/planes_picture.h"

namespace tandra {

// A new reference to the frame's buffers, never a copy. P010 frames become 8-bit NV12 (the high
// byte of every sample, no rounding).
PlanesPictureRef planes_view(const AVFrame& frame);

// Like `planes_view`, but a picture that would share the frame's buffers gets a copy of its
// samples and properties instead, so the frame's pool (a device's) gets its buffers back at once.
PlanesPictureRef frame_to_planes_owned(const AVFrame& frame);

}  // namespace tandra
