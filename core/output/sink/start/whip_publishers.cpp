#include "output/sink/start/whip_publishers.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "output/sink/publish/publish_plan.h"
#include "output/sink/start/push_card.h"
#include "whip/attempt/network_connector.h"
#include "whip/publisher/publisher_handle.h"
#include "whip/stack/webrtc_session.h"

namespace tandra::output {

namespace {

std::vector<uint8_t> take_list(const SinkOpening& opening) {
    std::vector<uint8_t> taken;
    taken.reserve(opening.taken.size());
    for (const bool take : opening.taken) {
        taken.push_back(take ? 1 : 0);
    }
    return taken;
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
    const std::vector<uint8_t> taken = take_list(opening);
    auto plan = plan_whip_layers(opening.streams, taken);
    if (!plan) {
        return config;  // nothing to send: the factory refuses such an output
    }
    const WhipLayerPlan& main = plan->layers.front();
    config.width = main.width;
    config.height = main.height;
    config.frame_rate = main.fps;
    config.base_kbps = main.kbps;
    for (size_t i = 1; i < plan->layers.size(); ++i) {
        config.extra_layers.push_back({plan->layers[i].kbps});
    }
    config.audio = plan->audio;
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
        if (auto layers = plan_whip_layers(opening.streams, take_list(opening)); !layers) {
            return std::unexpected(OutputError(Stream{
                stream_destination_label(destination->endpoint), std::move(layers).error()}));
        }
        WhipPlan plan;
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
