#pragma once
// The H.264 encoder of an encode's full picture: the candidates its settings ask for, tried in
// order until one opens, on the graphics card's path where it is wanted and allowed, else through
// memory.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "output/encode_setup/encode_settings.h"
#include "output/encoder_choice/card_input.h"
#include "output/encoder_choice/encoder_candidates.h"
#include "output/encoder_choice/h264_encoder.h"
#include "output/errors/output_error.h"

namespace tandra::output {

struct SetupCandidates {
    std::vector<EncoderCandidate> candidates;
    std::optional<std::string> left_out;
};

// No encoder named: Automatic's candidates for the card choice (a left-out encoder is logged).
// "x264" or "libx264": the software encoder alone. Any other name: on the card chosen for it
// when there is one, then without a card.
SetupCandidates setup_candidates(const EncodeSettings& settings);

H264Shape main_shape(const EncodeSettings& settings);

struct OpenedMain {
    std::string name;
    std::optional<EncodeCard> card;
    H264Encoder encoder;
    std::unique_ptr<CardInput> card_input;               // present: on the card's path
    std::vector<std::optional<H264Encoder>> card_rungs;  // the card path's rungs, in order
    std::optional<std::string> card_path_note;           // why the card's path wasn't set up
};

// A hardware encoder's test encode on the card before it is used: none when it gave back its
// first packet, else why it may not be used.
using FirstPacketCheck =
    std::function<std::optional<std::string>(const std::optional<EncodeCard>&, const H264Shape&)>;

// The first candidate that opens; `NoEncoder` with every candidate's failure when none does.
// "h264_amf" and "h264_vaapi" are each tested once, when they first come up; one that fails its
// test is left out ("{name}: {why}" among the failures) and the next candidate is tried.
std::expected<OpenedMain, OutputError> open_main_encoder(
    std::span<const EncoderCandidate> candidates, const EncodeSettings& settings,
    bool card_path_allowed);

// The same with VA-API's test given (the system's is `h264_vaapi_self_test`).
std::expected<OpenedMain, OutputError> open_main_encoder(
    std::span<const EncoderCandidate> candidates, const EncodeSettings& settings,
    bool card_path_allowed, const FirstPacketCheck& vaapi_check);

}  // namespace tandra::output
