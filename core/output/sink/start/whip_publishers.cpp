#include "output/sink/start/whip_publishers.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <fmt/format.h>

#include <string>
#include <utility>

#include "output/sink/start/push_card.h"
#include "whip/attempt/network_connector.h"
#include "whip/publisher/publisher_handle.h"
#include "whip/stack/webrtc_session.h"

namespace tandra::output {

namespace {

uint32_t kbps_of(const AVCodecParameters* parameters) {
    if (!parameters || parameters->bit_rate <= 0) {
        return 0;
    }
    return static_cast<uint32_t>(std::min<int64_t>(parameters->bit_rate / 1000, UINT32_MAX));
}

// The encoder's time base is one frame: 1/30 for 30 frames a second.
uint32_t frame_rate_of(const PipelineStream& stream) {
    if (stream.time_base_num <= 0 || stream.time_base_den <= 0) {
        return 30;
    }
    const int64_t rate = (static_cast<int64_t>(stream.time_base_den) + stream.time_base_num / 2) /
                         stream.time_base_num;
    return rate >= 1 && rate <= 240 ? static_cast<uint32_t>(rate) : 30;
}

std::string profile_name(int profile) {
    switch (profile) {
        case 100:
            return "High";
        case 110:
            return "High 10";
        case 122:
            return "High 4:2:2";
        case 244:
            return "High 4:4:4";
        case 88:
            return "Extended";
        default:
            return std::to_string(profile);
    }
}

}  // namespace

std::optional<std::string> whip_encode_refusal(const SinkOpening& opening) {
    for (size_t i = 0; i < opening.streams.size() && i < opening.taken.size(); ++i) {
        const PipelineStream& stream = opening.streams[i];
        const AVCodecParameters* parameters = stream.parameters.get();
        if (!opening.taken[i] || !parameters ||
            (stream.kind != StreamKind::MainVideo && stream.kind != StreamKind::Rung)) {
            continue;
        }
        if (parameters->video_delay > 0) {
            return "the encoder makes B-frames, which WebRTC can't carry; set B-frames to 0 for "
                   "streams published over WHIP";
        }
        const int profile = parameters->profile;
        if (profile != FF_PROFILE_UNKNOWN && profile != FF_PROFILE_H264_MAIN &&
            profile != FF_PROFILE_H264_BASELINE &&
            profile != FF_PROFILE_H264_CONSTRAINED_BASELINE) {
            return fmt::format(
                "the encoder makes H.264 {} profile, which the WHIP offer doesn't name; choose "
                "the main profile",
                profile_name(profile));
        }
    }
    return std::nullopt;
}

whip::WhipConfig whip_config_for(const SinkOpening& opening, const WhipDestination& destination) {
    whip::WhipConfig config;
    config.endpoint = destination.endpoint;
    config.client_text = destination.client_text;
    config.token = destination.token;
    config.token_source = destination.token_source;
    config.card_setting = destination_card_choice(opening.extra, destination.display_name);
    config.audio = false;
    for (size_t i = 0; i < opening.streams.size() && i < opening.taken.size(); ++i) {
        if (!opening.taken[i]) {
            continue;
        }
        const PipelineStream& stream = opening.streams[i];
        const AVCodecParameters* parameters = stream.parameters.get();
        if (stream.kind == StreamKind::MainVideo) {
            if (parameters) {
                config.width = static_cast<uint32_t>(std::max(parameters->width, 0));
                config.height = static_cast<uint32_t>(std::max(parameters->height, 0));
            }
            config.frame_rate = frame_rate_of(stream);
            config.base_kbps = kbps_of(parameters);
        } else if (stream.kind == StreamKind::Rung) {
            config.extra_layers.push_back({kbps_of(parameters)});
        } else if (parameters && parameters->codec_id == AV_CODEC_ID_OPUS) {
            config.audio = true;
        }
    }
    return config;
}

PublisherFactory whip_publishers(WhipDestinationLookup lookup, PublisherFactory others) {
    others.whip = [lookup = std::move(lookup)](
                      const SinkOpening& opening) -> std::expected<WhipPlan, OutputError> {
        if (auto refusal = whip_encode_refusal(opening)) {
            return std::unexpected(OutputError(Other{std::move(*refusal)}));
        }
        auto destination = lookup(opening);
        if (!destination) {
            return std::unexpected(std::move(destination).error());
        }
        WhipPlan plan;
        plan.reconnect_request = destination->reconnect_request;
        plan.start = [config = whip_config_for(opening, *destination)]() -> WhipPublisherPtr {
            whip::NetworkConnectorParts parts;
            parts.stack = whip::webrtc_session_starter();
            return whip::start_whip_publisher(config, whip::network_connector(std::move(parts)));
        };
        return plan;
    };
    return others;
}

}  // namespace tandra::output
