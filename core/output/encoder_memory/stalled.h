#pragma once
// One remembered stall: a hardware encoder that gave nothing back on Go Live, with the card and
// driver it ran on.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "json/record.h"

namespace tandra {

struct Stalled {
    std::string encoder;  // the card's own encoder: "h264_nvenc" or "h264_vaapi"
    std::string card;     // empty when the card was not found
    std::optional<std::string> pci;
    std::string driver;  // trimmed; empty when the card was not found
    std::string why;     // the output engine's reason
    uint64_t when = 0;   // Unix seconds; 0 before 1970

    friend bool operator==(const Stalled&, const Stalled&) = default;
};

template <std::same_as<Stalled> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Stalled", json::required("encoder", &Self::encoder),
                        json::required("card", &Self::card),
                        json::optional_defaulted("pci", &Self::pci),
                        json::defaulted("driver", &Self::driver),
                        json::defaulted("why", &Self::why), json::defaulted("when", &Self::when));
}

}  // namespace tandra
