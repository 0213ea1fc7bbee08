#include "render/ndi_receive/ndi_sound_split.h"

#include <span>
#include <utility>
#include <vector>

namespace tandra::render {

bool deliver_ndi_sound(NdiReceiverListeners& listeners, const NdiSoundFrame& frame) {
    if (frame.rate != ndi_sound_rate || frame.data == nullptr || frame.channels <= 0 ||
        frame.samples <= 0 || frame.channel_stride <= 0 ||
        size_t(frame.channel_stride) < size_t(frame.samples) * sizeof(float) ||
        frame.channel_stride % int32_t(sizeof(float)) != 0) {
        return false;
    }
    const size_t channels = size_t(frame.channels);
    const size_t count = size_t(frame.samples);
    const size_t run = size_t(frame.channel_stride) / sizeof(float);
    std::vector<float> interleaved(count * channels);
    for (size_t c = 0; c < channels; ++c) {
        const float* from = frame.data + c * run;
        for (size_t i = 0; i < count; ++i) {
            interleaved[i * channels + c] = from[i];
        }
    }
    listeners.deliver(interleaved, count);
    return true;
}

NdiSoundCallback pick_ndi_channels(uint16_t first, uint16_t second, NdiSoundCallback stereo) {
    return [first, second, stereo = std::move(stereo)](std::span<const float> samples,
                                                       size_t count) {
        if (count == 0 || samples.size() % count != 0) {
            return;
        }
        const size_t channels = samples.size() / count;
        const auto at = [&](uint16_t number, size_t i) {
            return number >= 1 && number <= channels ? samples[i * channels + number - 1] : 0.0f;
        };
        std::vector<float> picked(count * 2);
        for (size_t i = 0; i < count; ++i) {
            picked[i * 2] = at(first, i);
            picked[i * 2 + 1] = at(second, i);
        }
        stereo(picked, count);
    };
}

}  // namespace tandra::render
