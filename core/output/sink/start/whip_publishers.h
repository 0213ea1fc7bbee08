#pragma once
// The studio's WHIP publishers for its sink maker: for an output published over WHIP, the
// destination's server (from the lookup the studio gives) and the encode's streams make the
// publication's configuration (picture size, frame rate and rate of the main picture, one extra
// layer per rung, sound when the output takes an Opus track, the destination's own network
// card choice); the publication runs over the stack's own WebRTC session.
//
//   PublisherFactory publishers = whip_publishers(lookup);   // lookup: opening -> destination
//   SinkMaker maker = studio_sink_maker(times, publishers);

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "output/errors/output_error.h"
#include "output/sink/start/publish_start.h"
#include "whip/publisher/whip_config.h"

namespace tandra::output {

struct WhipDestination {
    std::string endpoint;                // the WHIP server's address
    std::optional<std::string> token{};  // a fixed bearer token
    std::shared_ptr<whip::WhipTokenSource> token_source{};
    std::string client_text = "Tandra Studio";
    std::string display_name{};  // the destination's name, for the network card's messages
};

// The server an opening publishes to; an error refuses the output with it.
using WhipDestinationLookup =
    std::function<std::expected<WhipDestination, OutputError>(const SinkOpening&)>;

// The publication's configuration from the opening's streams and its destination: the main layer
// (the first taken video track) gives the picture size, frame rate and rate, every further taken
// video track an extra layer, a taken Opus track the sound; rates and frame rates as the layer
// plan makes them (at least 300 kbit/s, at least 1 frame a second).
whip::WhipConfig whip_config_for(const SinkOpening& opening, const WhipDestination& destination);

// Why the encode's pictures can't go over WHIP, if they can't: WebRTC doesn't reorder frames, so
// B-frames can't be carried, and the offer names the Main profile, which Baseline streams also
// fit. The output is then refused with this text.
std::optional<std::string> whip_encode_refusal(const SinkOpening& opening);

// `others`' Quillet publisher is kept; its WHIP one is replaced. An output without a taken video
// track is refused with "no video to send", its destination shown redacted.
PublisherFactory whip_publishers(WhipDestinationLookup lookup, PublisherFactory others = {});

}  // namespace tandra::output
