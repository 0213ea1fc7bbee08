#pragma once
// The graphics card's device as the card input drives it: pools of NV12 pictures on the card,
// scalers from one pool's pictures to a smaller size, and the copies to and from memory. The
// studio's own is VA-API's (vaapi_device.h); tests hand in a made-up card.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "output/ffmpeg_owners/ffmpeg_owners.h"

struct AVBufferRef;
struct AVFrame;

namespace tandra::output {

class CardDevice {
  public:
    virtual ~CardDevice() = default;

    // A pool of NV12 pictures of that size on the card; pools are numbered from 0 as made.
    virtual Result<size_t> make_pool(uint32_t width, uint32_t height) = 0;
    // Scales pictures of pool `from` to `width` by `height` on the card; the pool its pictures
    // come from is returned. Scalers are numbered from 0 as made.
    virtual Result<size_t> make_scaler(size_t from, uint32_t width, uint32_t height) = 0;

    // A new card picture of pool `pool` holding the picture from memory.
    virtual Result<FramePtr> upload(size_t pool, const AVFrame& picture) = 0;
    // A new card picture: `picture` scaled by scaler `scaler`.
    virtual Result<FramePtr> scale(size_t scaler, const AVFrame& picture) = 0;
    // A new NV12 picture in memory holding the card picture.
    virtual Result<FramePtr> download(const AVFrame& picture) = 0;

    // FFmpeg's frames context of the pool, for an encoder that takes its pictures from it; null
    // for a device FFmpeg does not hold.
    virtual AVBufferRef* frames_context(size_t pool) const = 0;
};

// Opens the device on a render node, or on the driver's default node without one.
using CardDeviceOpener =
    std::function<Result<std::unique_ptr<CardDevice>>(const std::optional<std::string>& node)>;

}  // namespace tandra::output
