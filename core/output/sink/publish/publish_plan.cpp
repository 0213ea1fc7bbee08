#include "output/sink/publish/publish_plan.h"

extern "C" {
#include <libavcodec/codec_par.h>
}

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "output/sink/publish/h264_frame.h"

namespace tandra::output {

namespace {

bool is_video_track(StreamKind kind) {
    return kind == StreamKind::MainVideo || kind == StreamKind::Rung;
}

std::span<const uint8_t> extradata_of(const PipelineStream& track) {
    if (!track.parameters || !track.parameters->extradata || track.parameters->extradata_size <= 0) {
        return {};
    }
    return {track.parameters->extradata, static_cast<size_t>(track.parameters->extradata_size)};
}

}  // namespace

uint32_t whip_frame_rate(int32_t time_base_num, int32_t time_base_den) {
    const double num = time_base_num < 1 ? 1.0 : static_cast<double>(time_base_num);
    const double rate = std::round(static_cast<double>(time_base_den) / num);
    constexpr double most = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(std::clamp(rate, 1.0, most));
}

uint32_t whip_kbps(int64_t bit_rate) {
    const int64_t kbps = bit_rate / 1000;
    constexpr int64_t most = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(std::clamp<int64_t>(kbps, whip_least_kbps, most));
}

std::expected<WhipPlanOfTracks, std::string> plan_whip_layers(
    std::span<const PipelineStream> tracks, std::span<const uint8_t> taken) {
    WhipPlanOfTracks plan;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (i >= taken.size() || taken[i] == 0) {
            continue;
        }
        const PipelineStream& track = tracks[i];
        if (track.kind == StreamKind::OpusTrack) {
            plan.audio = true;
        }
        if (!is_video_track(track.kind)) {
            plan.layer_of.push_back(std::nullopt);
            continue;
        }
        plan.layer_of.push_back(plan.layers.size());
        WhipLayerPlan layer;
        layer.parameter_sets = annex_b_parameters(extradata_of(track));
        if (track.parameters) {
            layer.width = static_cast<uint32_t>(std::max(track.parameters->width, 0));
            layer.height = static_cast<uint32_t>(std::max(track.parameters->height, 0));
            layer.kbps = whip_kbps(track.parameters->bit_rate);
        }
        layer.fps = whip_frame_rate(track.time_base_num, track.time_base_den);
        plan.layers.push_back(std::move(layer));
    }
    if (plan.layers.empty()) {
        return std::unexpected(std::string(no_video_to_send));
    }
    return plan;
}

std::vector<std::string> quillet_video_names(size_t count, std::span<const std::string> names) {
    std::vector<std::string> out;
    out.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        out.push_back(k < names.size() ? names[k] : fmt::format("video{}", k));
    }
    return out;
}

}  // namespace tandra::output
