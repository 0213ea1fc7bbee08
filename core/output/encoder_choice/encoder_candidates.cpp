#include "output/encoder_choice/encoder_candidates.h"

#include <fmt/format.h>

#include <algorithm>
#include <variant>

#include "gpu/cards/notices.h"
#include "output/encoder_choice/candidate_filters.h"
#include "output/encoder_memory/encoder_skips.h"
#include "output/errors/output_log.h"

namespace tandra::output {
namespace {

std::vector<EncoderCandidate> default_candidates() {
    std::vector<EncoderCandidate> list;
    for (std::string& name : default_h264_encoders()) {
        list.push_back(EncoderCandidate{std::move(name), std::nullopt});
    }
    return list;
}

}  // namespace

std::vector<std::string> default_h264_encoders() {
    return {"h264_nvenc", "h264_vaapi", "h264_amf", "h264_qsv", "x264"};
}

bool is_x264_name(std::string_view name) {
    return name == "x264" || name == "libx264";
}

std::vector<EncoderCandidate> encoder_candidates(const gpu::EncodeCard& choice) {
    if (std::holds_alternative<gpu::EncodeSoftware>(choice)) {
        return {EncoderCandidate{"x264", std::nullopt}};
    }
    if (std::holds_alternative<gpu::EncodeAutomatic>(choice)) {
        return default_candidates();
    }
    const gpu::AdapterId& chosen = std::get<gpu::AdapterId>(choice);
    Result<EncodeCard> card = resolve_encode_card(chosen);
    if (!card) {
        report_card_failure(chosen, card.error().message);
        return default_candidates();
    }
    std::vector<EncoderCandidate> list;
    std::string encoder = card->encoder;
    list.push_back(EncoderCandidate{std::move(encoder), std::move(*card)});
    for (EncoderCandidate& plain : default_candidates()) {
        list.push_back(std::move(plain));
    }
    return list;
}

std::optional<EncodeCard> encode_card_for(std::string_view encoder) {
    const gpu::GpuChoice choice = gpu::gpu_choice();
    const gpu::AdapterId* chosen = std::get_if<gpu::AdapterId>(&choice.encode);
    if (chosen == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string_view> own = card_encoder(*chosen);
    if (!own || *own != encoder) {
        return std::nullopt;
    }
    Result<EncodeCard> card = resolve_encode_card(*chosen);
    if (!card) {
        report_card_failure(*chosen, card.error().message);
        return std::nullopt;
    }
    return std::move(*card);
}

void report_card_failure(const gpu::AdapterId& card, std::string_view reason) {
    const gpu::GpuChoice choice = gpu::gpu_choice();
    const std::string label = gpu::card_label(card);
    if (std::holds_alternative<gpu::EncodeAutomatic>(choice.encode)) {
        log_output_line(fmt::format("[tandra-record] Automatic's card to encode on, {}, can't be used "
                               "({}); trying the rest of Automatic's order",
                               label, reason));
        return;
    }
    log_output_line(fmt::format(
        "[tandra-record] the card chosen to encode on, {}, can't be used ({}); encoding as "
        "Automatic",
        label, reason));
    gpu::notice_once(fmt::format("encode:{}", gpu::card_key(card)),
                     fmt::format("The graphics card chosen to encode on, {}, can't be used ({}), "
                                 "so Studio encodes as Automatic for now. Your choice is kept.",
                                 label, reason));
}

void set_skipped_hardware_encoders(std::vector<std::string> names) {
    encoder_skip_list().replace(std::move(names));
}

AutomaticCandidates automatic_candidates(const gpu::EncodeCard& choice) {
    AutomaticCandidates result;
    std::vector<EncoderCandidate> list = encoder_candidates(choice);
    if (!std::holds_alternative<gpu::EncodeAutomatic>(choice)) {
        result.candidates = std::move(list);
        return result;
    }
    for (EncoderCandidate& candidate : list) {
        // One look-up per candidate: the list may be replaced between two.
        if (is_failed_encoder(candidate.encoder)) {
            if (!result.left_out) {
                result.left_out = candidate.encoder;
            }
            continue;
        }
        result.candidates.push_back(std::move(candidate));
    }
    return result;
}

}  // namespace tandra::output
