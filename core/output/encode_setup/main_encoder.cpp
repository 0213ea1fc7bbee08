#include "output/encode_setup/main_encoder.h"

#include <fmt/format.h>

#include <algorithm>

#include "output/encoder_choice/card_path.h"
#include "output/encoder_choice/h264_self_test.h"
#include "output/errors/output_log.h"

namespace tandra::output {
namespace {

constexpr std::string_view amf = "h264_amf";
constexpr std::string_view vaapi = "h264_vaapi";

// One encoder's test, run once per encode when the encoder first comes up.
struct TestedOnce {
    std::string_view encoder;
    FirstPacketCheck check;
    bool tested = false;
    bool refused = false;
};

std::vector<CardRungShape> card_rung_shapes(const EncodeSettings& settings) {
    std::vector<CardRungShape> shapes;
    for (const Rung& rung : settings.rungs) {
        shapes.push_back(CardRungShape{rung.width, rung.height, std::max<uint32_t>(rung.divisor, 1),
                                       rung.kbps});
    }
    return shapes;
}

}  // namespace

SetupCandidates setup_candidates(const EncodeSettings& settings) {
    SetupCandidates setup;
    if (!settings.encoder) {
        AutomaticCandidates automatic = automatic_candidates(gpu::gpu_choice().encode);
        if (automatic.left_out) {
            log_output_line(fmt::format("[tandra-record] {} left out: it gave nothing back on Go Live "
                                   "with this card and driver (Settings › Graphics cards tries "
                                   "it again)",
                                   *automatic.left_out));
        }
        setup.candidates = std::move(automatic.candidates);
        setup.left_out = std::move(automatic.left_out);
        return setup;
    }
    const std::string& name = *settings.encoder;
    if (is_x264_name(name)) {
        setup.candidates.push_back(EncoderCandidate{"x264", std::nullopt});
        return setup;
    }
    if (std::optional<EncodeCard> card = encode_card_for(name)) {
        setup.candidates.push_back(EncoderCandidate{name, std::move(card)});
    }
    setup.candidates.push_back(EncoderCandidate{name, std::nullopt});
    return setup;
}

H264Shape main_shape(const EncodeSettings& settings) {
    return H264Shape{settings.width,         settings.height,         settings.fps_num,
                     settings.fps_den,       settings.kbps,           settings.keyint_seconds,
                     settings.low_latency};
}

std::expected<OpenedMain, OutputError> open_main_encoder(
    std::span<const EncoderCandidate> candidates, const EncodeSettings& settings,
    bool card_path_allowed) {
    return open_main_encoder(candidates, settings, card_path_allowed, h264_vaapi_self_test);
}

std::expected<OpenedMain, OutputError> open_main_encoder(
    std::span<const EncoderCandidate> candidates, const EncodeSettings& settings,
    bool card_path_allowed, const FirstPacketCheck& vaapi_check) {
    const H264Shape shape = main_shape(settings);
    std::vector<std::string> failures;
    TestedOnce tests[] = {{amf, test_h264_amf}, {vaapi, vaapi_check}};
    for (const EncoderCandidate& candidate : candidates) {
        const std::string& name = candidate.encoder;
        const bool is_amf = name == amf;
        bool refused = false;
        for (TestedOnce& test : tests) {
            if (name != test.encoder) {
                continue;
            }
            if (!test.tested && test.check) {
                test.tested = true;
                if (std::optional<std::string> refusal = test.check(candidate.card, shape)) {
                    failures.push_back(fmt::format("{}: {}", name, *refusal));
                    test.refused = true;
                }
            }
            refused = test.refused;
        }
        if (refused) {
            continue;
        }
        std::optional<std::string> card_note;
        const bool wanted = card_path_wanted(name);
        if (card_path_allowed && wanted) {
            Result<CardEncoders> on_card =
                open_encoder_on_card(name, candidate.card, shape, card_rung_shapes(settings));
            if (on_card) {
                if (is_amf) {
                    log_output_line(fmt::format("[tandra-record] h264_amf: pictures go to it on the "
                                           "graphics card (Direct3D 11 textures); {}",
                                           amf_gpu_setting_text()));
                }
                return OpenedMain{name,
                                  candidate.card,
                                  std::move(on_card->encoder),
                                  std::move(on_card->input),
                                  std::move(on_card->rungs),
                                  std::nullopt};
            }
            card_note = on_card.error().message;
        }
        if (is_amf) {
            if (card_note) {
                log_output_line(fmt::format("[tandra-record] h264_amf: pictures go to it through "
                                       "memory: the card's path couldn't be set up ({}); {}",
                                       *card_note, amf_gpu_setting_text()));
            } else if (!card_path_allowed) {
                log_output_line(fmt::format("[tandra-record] h264_amf: pictures go to it through "
                                       "memory: this encode took over from one that stopped "
                                       "answering; {}",
                                       amf_gpu_setting_text()));
            } else {
                log_output_line(fmt::format("[tandra-record] h264_amf: pictures go to it through "
                                       "memory: {} turns the card's path off",
                                       amf_gpu_setting_text()));
            }
        }
        Result<H264Encoder> opened = open_h264_encoder(name, candidate.card, shape, settings.x264);
        if (opened) {
            return OpenedMain{name, candidate.card, std::move(*opened), nullptr, {},
                              std::move(card_note)};
        }
        std::string place;
        if (candidate.card) {
            report_card_failure(card_identity(*candidate.card),
                                fmt::format("{} wouldn't open there: {}", name,
                                            opened.error().message));
            place = " " + card_label(*candidate.card);
        }
        failures.push_back(fmt::format("{}{}: {}", name, place, opened.error().message));
    }
    std::string causes;
    for (const std::string& failure : failures) {
        causes += (causes.empty() ? "" : "; ") + failure;
    }
    return std::unexpected(OutputError(NoEncoder{std::move(causes)}));
}

}  // namespace tandra::output
