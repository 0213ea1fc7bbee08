#include "output/stream/connection/srt_delivery_hold.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace tandra::output::stream {
namespace {

constexpr std::chrono::microseconds srt_default_latency{120'000};
constexpr std::chrono::milliseconds busy_listener_margin{1000};
constexpr std::chrono::milliseconds most_hold{5000};

std::optional<std::chrono::microseconds> latency_of(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return std::chrono::microseconds(value);
}

// The "latency" of the address's query ("srt://host:port?mode=caller&latency=2000000").
std::optional<std::chrono::microseconds> address_latency(std::string_view address) {
    const size_t query = address.find('?');
    if (query == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = address.substr(query + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        if (pair.starts_with("latency=")) {
            return latency_of(pair.substr(8));
        }
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    }
    return std::nullopt;
}

}  // namespace

std::chrono::milliseconds srt_delivery_hold(
    std::string_view address, const std::vector<std::pair<std::string, std::string>>& options) {
    std::optional<std::chrono::microseconds> latency = address_latency(address);
    for (const auto& [key, value] : options) {
        if (key == "latency") {
            latency = latency_of(value);
        }
    }
    const auto hold = std::chrono::ceil<std::chrono::milliseconds>(
                          latency.value_or(srt_default_latency)) +
                      busy_listener_margin;
    return std::min(hold, most_hold);
}

}  // namespace tandra::output::stream
