#pragma once
// The H.264 encoders an encode tries, in order, for the user's choice of the card to encode on
// (Automatic, software only, or one card), and the report of a card that can't be used.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gpu/cards/gpu_choice.h"
#include "output/encoder_choice/encode_card.h"

namespace tandra::output {

struct EncoderCandidate {
    std::string encoder;
    std::optional<EncodeCard> card;  // none: the encoder's driver picks the card

    friend bool operator==(const EncoderCandidate&, const EncoderCandidate&) = default;
};

// "h264_nvenc", "h264_vaapi", "h264_amf", "h264_qsv", "x264": the cards' encoders first.
std::vector<std::string> default_h264_encoders();

// True exactly for "x264" and "libx264".
bool is_x264_name(std::string_view name);

// Software only: "x264" alone. A card: the card's own encoder on the card, then the default order
// without a card (the default order alone, after reporting the card, when it can't be used).
// Automatic: the default order.
std::vector<EncoderCandidate> encoder_candidates(const gpu::EncodeCard& choice);

// The card chosen to encode on when its own encoder is `encoder`, else none; a chosen card that
// can't be resolved is reported and gives none.
std::optional<EncodeCard> encode_card_for(std::string_view encoder);

// Writes why the card can't be used; for a card the user chose, also a notice, once per card and
// run. The choice is kept.
void report_card_failure(const gpu::AdapterId& card, std::string_view reason);

// Replaces the hardware encoders Automatic leaves out.
void set_skipped_hardware_encoders(std::vector<std::string> names);

struct AutomaticCandidates {
    std::vector<EncoderCandidate> candidates;
    std::optional<std::string> left_out;  // the first candidate left out, in Automatic only
};

// The candidates of the choice; Automatic leaves out every candidate whose encoder is on the skip
// list.
AutomaticCandidates automatic_candidates(const gpu::EncodeCard& choice);

}  // namespace tandra::output
