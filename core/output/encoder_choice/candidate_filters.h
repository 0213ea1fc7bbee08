#pragma once
// Small filters over the encoder choice's candidate lists: candidates made from plain names, the
// list without the software encoder, and the list without the hardware encoders on the
// process-wide list of failed ones (the skip list, replaced as a whole by live control).

#include <string>
#include <vector>

#include "output/encoder_choice/encoder_candidates.h"

namespace tandra::output {

// One candidate per name, in order, none bound to a card.
std::vector<EncoderCandidate> candidates_from_names(const std::vector<std::string>& names);

// The candidates in order without those named exactly "x264" or "libx264".
std::vector<EncoderCandidate> skip_software_x264(std::vector<EncoderCandidate> candidates);

// Whether the encoder is on the list of failed hardware encoders now (one read of the list).
bool is_failed_encoder(const std::string& encoder);

// Removes, keeping the order of the rest, every candidate whose encoder is on the list of failed
// hardware encoders; the list is read once per candidate.
void drop_failed_encoders(std::vector<EncoderCandidate>& candidates);

}  // namespace tandra::output
