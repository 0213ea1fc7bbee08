#pragma once
// The hook the encoding engine calls when a hardware encoder gave nothing back on Go Live: the
// failure is remembered against its card and driver, so Automatic stops choosing that encoder
// there, and Automatic's choice is made again.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gpu/cards/adapter_id.h"

namespace tandra {

struct EncoderFailure {
    std::string encoder;  // the FFmpeg encoder's name
    std::string detail;
    std::optional<gpu::AdapterId> card;
};

struct ListedCard {
    gpu::AdapterId id;
    std::string driver_version;
    std::optional<std::string> device_key;
};

struct RememberedEncoderFailure {
    std::string encoder;
    std::string card_name;  // empty when no card matched and none was named
    std::string driver;     // trimmed; empty without a matching card
    std::string detail;
    std::optional<std::string> device_key;
    int64_t at_s = 0;  // Unix time; 0 before 1970

    friend bool operator==(const RememberedEncoderFailure&,
                           const RememberedEncoderFailure&) = default;
};

struct EncoderFailureServices {
    std::function<std::vector<ListedCard>()> cards;
    std::function<void(RememberedEncoderFailure)> remember;
    std::function<void()> refresh_automatic;
    std::function<int64_t()> unix_seconds;
};

// Recorded even when no listed card matches.
void record_encoder_failure(const EncoderFailure& failure, const EncoderFailureServices& services);

}  // namespace tandra
