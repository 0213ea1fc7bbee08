#include "render/sources/ndi_receive/ndi_sound_split.h"

#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace tandra::render {

std::vector<float> NdiSoundRateChange::to_mixer_rate(const std::vector<float>& interleaved,
                                                     size_t count, size_t channels, int32_t rate) {
    if (rate == ndi_sound_rate || count == 0) {
        rate_ = rate;
        last_.clear();
        return interleaved;
    }
    if (rate != rate_ || channels != channels_ || last_.size() != channels) {
        // A new run of sound starts at its first sample.
        rate_ = rate;
        channels_ = channels;
        position_ = 0;
    }
    const auto at = [&](ptrdiff_t index, size_t channel) {
        return index < 0 ? last_[channel] : interleaved[size_t(index) * channels + channel];
    };
    const double step = double(rate) / ndi_sound_rate;
    const double end = double(count - 1);
    std::vector<float> out;
    out.reserve((size_t(double(count) / step) + 2) * channels);
    for (; position_ <= end; position_ += step) {
        const double floor = std::floor(position_);
        const auto before = ptrdiff_t(floor);
        const auto weight = float(position_ - floor);
        for (size_t c = 0; c < channels; ++c) {
            const float from = at(before, c);
            const float to = double(before + 1) <= end ? at(before + 1, c) : from;
            out.push_back(from + (to - from) * weight);
        }
    }
    position_ -= double(count);
    last_.assign(interleaved.end() - ptrdiff_t(channels), interleaved.end());
    return out;
}

bool deliver_ndi_sound(NdiReceiverListeners& listeners, const NdiSoundFrame& frame,
                       NdiSoundRateChange& rate_change) {
    if (frame.rate < ndi_lowest_sound_rate || frame.rate > ndi_highest_sound_rate ||
        frame.data == nullptr || frame.channels <= 0 || frame.samples <= 0 ||
        frame.channel_stride <= 0 ||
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
    const std::vector<float> heard =
        rate_change.to_mixer_rate(interleaved, count, channels, frame.rate);
    if (!heard.empty()) {
        listeners.deliver(heard, heard.size() / channels);
    }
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
