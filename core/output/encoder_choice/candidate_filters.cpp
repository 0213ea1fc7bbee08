#include "output/encoder_choice/candidate_filters.h"

#include "output/encoder_memory/encoder_skips.h"

namespace tandra::output {

std::vector<EncoderCandidate> candidates_from_names(const std::vector<std::string>& names) {
    std::vector<EncoderCandidate> candidates;
    candidates.reserve(names.size());
    for (const std::string& name : names) {
        candidates.push_back(EncoderCandidate{name, std::nullopt});
    }
    return candidates;
}

std::vector<EncoderCandidate> skip_software_x264(std::vector<EncoderCandidate> candidates) {
    std::erase_if(candidates, [](const EncoderCandidate& candidate) {
        return is_x264_name(candidate.encoder);
    });
    return candidates;
}

bool is_failed_encoder(const std::string& encoder) {
    return encoder_skip_list().contains(encoder);
}

void drop_failed_encoders(std::vector<EncoderCandidate>& candidates) {
    std::erase_if(candidates, [](const EncoderCandidate& candidate) {
        return is_failed_encoder(candidate.encoder);
    });
}

}  // namespace tandra::output
