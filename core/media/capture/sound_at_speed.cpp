#include "media/capture/sound_at_speed.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace tandra {
namespace {

constexpr int mixer_rate = 48000;

double played_speed(double speed) {
    if (!std::isfinite(speed) || speed <= 0) {
        return 1;
    }
    return std::clamp(speed, 0.25, 4.0);
}

}  // namespace

SoundAtSpeed::~SoundAtSpeed() {
    swr_free(&converter_);
}

std::vector<float> SoundAtSpeed::play(std::span<const float> block, double speed) {
    speed = played_speed(speed);
    if (std::fabs(speed - 1) < 1e-9) {
        swr_free(&converter_);
        speed_ = 1;
        return {block.begin(), block.end()};
    }
    if (converter_ == nullptr || speed != speed_) {
        // A new speed starts a new converter: what the old one held back is a few samples.
        swr_free(&converter_);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        const int out_rate = static_cast<int>(std::lround(mixer_rate / speed));
        if (swr_alloc_set_opts2(&converter_, &stereo, AV_SAMPLE_FMT_FLT, out_rate, &stereo,
                                AV_SAMPLE_FMT_FLT, mixer_rate, 0, nullptr) < 0 ||
            swr_init(converter_) < 0) {
            swr_free(&converter_);
            return {block.begin(), block.end()};
        }
        speed_ = speed;
    }
    const int frames = static_cast<int>(block.size() / 2);
    const int room = swr_get_out_samples(converter_, frames);
    if (room <= 0) {
        return {};
    }
    std::vector<float> out(static_cast<size_t>(room) * 2);
    auto* to = reinterpret_cast<uint8_t*>(out.data());
    const auto* from = reinterpret_cast<const uint8_t*>(block.data());
    const int got = swr_convert(converter_, &to, room, &from, frames);
    out.resize(got > 0 ? static_cast<size_t>(got) * 2 : 0);
    return out;
}

}  // namespace tandra
