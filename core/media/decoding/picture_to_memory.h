#pragma once
// Pictures decoded on the graphics card brought into memory through a small pool of memory
// pictures, semi-planar 4:2:2 and 4:4:4 ones rearranged into planar form.

#include <expected>
#include <string>
#include <variant>

#include "media/decoding/video_decoder.h"
#include "media/pictures/frame_ptr.h"

namespace tandra {

namespace memory_pictures {
struct Received {};  // the decoder runs on the processor: the received picture serves
}  // namespace memory_pictures

using MemoryPicture = std::variant<memory_pictures::Received, FramePtr>;

inline constexpr size_t memory_pool_size = 10;

// A failure leaves the decoder usable; the next picture tries again.
std::expected<MemoryPicture, std::string> picture_to_memory(VideoDecoder& decoder,
                                                            const AVFrame& picture);

// An NV16 picture as YUV422P, an NV24 one as YUV444P; none for other formats, or when the
// planes are shorter than their rows need or the new picture cannot be made.
FramePtr planar_from_semi_planar(const AVFrame& picture);

}  // namespace tandra
