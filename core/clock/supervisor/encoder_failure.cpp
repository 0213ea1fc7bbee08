#include "clock/supervisor/encoder_failure.h"

#include <string_view>

#include "base/unicode.h"

namespace tandra {
namespace {

// The vendor whose cards carry the hardware encoder of that name.
std::string_view encoder_vendor(std::string_view encoder) {
    if (encoder == "h264_nvenc") return "nvidia";
    if (encoder == "h264_amf") return "amd";
    if (encoder == "h264_qsv") return "intel";
    return {};
}

}  // namespace

void record_encoder_failure(const EncoderFailure& failure, const EncoderFailureServices& services) {
    const std::vector<ListedCard> cards = services.cards();
    const ListedCard* match = nullptr;
    if (failure.card) {
        for (const ListedCard& card : cards) {
            if (gpu::same_adapter(card.id, *failure.card)) {
                match = &card;
                break;
            }
        }
    } else if (std::string_view vendor = encoder_vendor(failure.encoder); !vendor.empty()) {
        for (const ListedCard& card : cards) {
            if (gpu::adapter_vendor(card.id) == vendor) {
                match = &card;
                break;
            }
        }
    }
    RememberedEncoderFailure entry;
    entry.encoder = failure.encoder;
    entry.card_name = match != nullptr ? match->id.name
                      : failure.card ? failure.card->name
                                     : std::string();
    entry.driver = match != nullptr ? std::string(trim_white_space(match->driver_version)) : "";
    entry.detail = failure.detail;
    entry.device_key = match != nullptr ? match->device_key : std::nullopt;
    const int64_t now = services.unix_seconds();
    entry.at_s = now < 0 ? 0 : now;
    services.remember(std::move(entry));
    services.refresh_automatic();
}

}  // namespace tandra
