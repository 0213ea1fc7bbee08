#include "render/ndi_receive/ndi_sound_split.h"

#include <span>
#include <vector>

namespace tandra::render {

namespace {

// The frame's values of channel `number` (from 1), or none when it has no such channel.
const float* channel_of(const NdiSoundFrame& frame, uint16_t number) {
    if (number == 0 || number > frame.channels) {
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data);
    return reinterpret_cast<const float*>(bytes +
                                          size_t(number - 1) * size_t(frame.channel_stride));
}

}  // namespace

bool deliver_ndi_sound(NdiReceiverListeners& listeners, const NdiSoundFrame& frame) {
    if (frame.rate != ndi_sound_rate || frame.data == nullptr || frame.channels <= 0 ||
        frame.samples <= 0 || frame.channel_stride <= 0 ||
        size_t(frame.channel_stride) < size_t(frame.samples) * sizeof(float) ||
        frame.channel_stride % int32_t(sizeof(float)) != 0) {
        return false;
    }
    const size_t count = size_t(frame.samples);
    std::vector<float> stereo(count * 2);
    for (const NdiReceiverListeners::Entry& entry : listeners.entries()) {
        const float* left = channel_of(frame, entry.first_setting);
        const float* right = channel_of(frame, entry.second_setting);
        for (size_t i = 0; i < count; ++i) {
            stereo[i * 2] = left ? left[i] : 0.0f;
            stereo[i * 2 + 1] = right ? right[i] : 0.0f;
        }
        (*entry.callback)(std::span<const float>(stereo), count);
    }
    return true;
}

}  // namespace tandra::render
