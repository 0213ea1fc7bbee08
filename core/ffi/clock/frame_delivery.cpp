#include "ffi/clock/frame_delivery.h"

#include <algorithm>
#include <string>

namespace tandra::clock {

Result<std::vector<uint8_t>> packed_bgra(const DrawnFrame& frame) {
    // Every length is a 64-bit product of 32-bit sides, so none wraps.
    const uint64_t row = uint64_t{frame.width} * 4;
    const uint64_t stride = frame.stride == 0 && frame.height <= 1 ? row : frame.stride;
    if (stride < row) {
        return fail("a picture of " + std::to_string(frame.width) + "x" +
                    std::to_string(frame.height) + " has a row stride of " +
                    std::to_string(frame.stride) + " bytes");
    }
    const uint64_t needed = frame.height == 0 ? 0 : stride * (frame.height - 1) + row;
    if (frame.pixels.size() < needed) {
        return fail("a picture of " + std::to_string(frame.width) + "x" +
                    std::to_string(frame.height) + " came with " +
                    std::to_string(frame.pixels.size()) + " bytes");
    }
    if (stride == row) {
        return std::vector<uint8_t>(frame.pixels.begin(),
                                    frame.pixels.begin() + static_cast<ptrdiff_t>(needed));
    }
    std::vector<uint8_t> packed(row * frame.height);
    for (uint64_t y = 0; y < frame.height; ++y) {
        std::copy_n(frame.pixels.begin() + static_cast<ptrdiff_t>(y * stride), row,
                    packed.begin() + static_cast<ptrdiff_t>(y * row));
    }
    return packed;
}

Result<bool> deliver_main_preview(ClockShared& shared, const DrawnFrame& frame,
                                  uint64_t program_marker) {
    if (!shared.cpu_frames.load()) {
        return false;
    }
    if (!shared.preview_hidden.load()) {
        const Want want = shared.wants.strict()->at(static_cast<size_t>(PreviewKey::Main));
        if (want.width != frame.width || want.height != frame.height) {
            return false;
        }
    }
    std::vector<uint8_t> pixels = TRY(packed_bgra(frame));
    put_mailbox_picture(shared, PreviewKey::Main,
                        MailboxPicture{std::move(pixels), program_marker, frame.width,
                                       frame.height});
    return true;
}

}  // namespace tandra::clock
