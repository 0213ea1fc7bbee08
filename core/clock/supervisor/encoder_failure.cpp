#include "clock/supervisor/encoder_failure.h"

#include <string_view>

#include "base/unicode.h"
#include "gpu/cards/video_engines.h"

namespace tandra {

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
    } else {
        // The first card whose own encoder it is, by the one table the encoder choice opens by.
        for (const ListedCard& card : cards) {
            if (gpu::hardware_encoder_name(card.id) == failure.encoder) {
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
