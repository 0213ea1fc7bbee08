#include "output/encoder_choice/card_probe.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

extern "C" {
#include <libavutil/log.h>
}

#include <memory>
#include <variant>

#include "base/unicode.h"
#include "ffmpeg-log/ffmpeg_log.h"
#include "output/encoder_choice/h264_encoder.h"

namespace tandra::output {
namespace {

struct Messages {
    std::mutex lock;
    std::vector<std::string> kept;
};

}  // namespace

CardProbeServices system_probe_services() {
    CardProbeServices services;
    services.resolve = [](const gpu::AdapterId& card) { return resolve_encode_card(card); };
    services.open = [](const EncodeCard& card) -> Result<void> {
        const H264Shape shape{1280, 720, 60, 1, 4000, 2, false};
        H264Encoder encoder = TRY(open_h264_encoder(card.encoder, card, shape, X264Options{}));
        if (auto* x264 = std::get_if<X264Encoder>(&encoder)) {
            (void)finish_x264(*x264);
        }
        return {};
    };
    return services;
}

CardProbe CardProbeCache::probe(const gpu::AdapterId& card, const CardProbeServices& services) {
    {
        std::lock_guard lock(lock_);
        for (const auto& [identity, answer] : answers_) {
            if (identity == card) {
                return answer;
            }
        }
    }
    CardProbe answer;
    Result<EncodeCard> resolved = services.resolve(card);
    if (!resolved) {
        answer = CardProbe{true, resolved.error().message};
    } else {
        auto messages = std::make_shared<Messages>();
        Result<void> opened;
        {
            const ThreadLogListenerGuard listening =
                set_thread_log_listener([messages](int level, std::string_view text) {
                    if (level > AV_LOG_ERROR) {
                        return;
                    }
                    const std::string_view trimmed = trim_white_space(text);
                    if (!trimmed.empty()) {
                        std::lock_guard lock(messages->lock);
                        messages->kept.emplace_back(trimmed);
                    }
                });
            opened = services.open(*resolved);
        }
        if (opened) {
            answer = CardProbe{false, resolved->encoder};
        } else {
            std::lock_guard lock(messages->lock);
            const std::string said =
                messages->kept.empty()
                    ? std::string()
                    : fmt::format(" (FFmpeg: {})", fmt::join(messages->kept, "; "));
            answer =
                CardProbe{true, fmt::format("{} {} wouldn't open: {}{}", resolved->encoder,
                                            card_label(*resolved), opened.error().message, said)};
        }
    }
    std::lock_guard lock(lock_);
    answers_.emplace_back(card, answer);
    return answer;
}

CardProbe probe_hardware_encoder(const gpu::AdapterId& card) {
    static CardProbeCache cache;
    return cache.probe(card, system_probe_services());
}

}  // namespace tandra::output
