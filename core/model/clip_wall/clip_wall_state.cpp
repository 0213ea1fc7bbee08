#include "model/clip_wall/clip_wall_state.h"

#include <algorithm>
#include <limits>

#include "base/ascii.h"

namespace tandra {

namespace {

constexpr std::string_view not_a_number_key =
    "invalid value: expected key to be a number in quotes";

}  // namespace

std::expected<uint32_t, json::ReadError> parse_tile_key(std::string_view name) {
    const json::ReadError not_number{std::string(not_a_number_key)};
    const bool negative = !name.empty() && name.front() == '-';
    const std::string_view digits = negative ? name.substr(1) : name;
    if (digits.empty() || !is_ascii_digit(digits.front())) {
        return std::unexpected(not_number);
    }
    // A leading zero ends the number, so "07" has something after it.
    const size_t longest = digits.front() == '0' ? 1 : digits.size();
    uint64_t value = 0;
    size_t end = 0;
    while (end < longest && is_ascii_digit(digits[end])) {
        const uint64_t digit = static_cast<uint64_t>(digits[end] - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            return std::unexpected(not_number);
        }
        value = value * 10 + digit;
        ++end;
    }
    if (end != digits.size()) {
        return std::unexpected(not_number);
    }
    if (negative) {
        const int64_t signed_value =
            value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                ? std::numeric_limits<int64_t>::min()
                : -static_cast<int64_t>(value);
        return std::unexpected(json::bad_value_error(json::found_signed(signed_value), "u32"));
    }
    if (value > std::numeric_limits<uint32_t>::max()) {
        return std::unexpected(json::bad_value_error(json::found_unsigned(value), "u32"));
    }
    return static_cast<uint32_t>(value);
}

WallState read_wall_state(const PropertyBag& bag) {
    const PropertyOpaque* stored = property_if<ValueKind::opaque>(bag, "wall_state");
    if (stored == nullptr) {
        return {};
    }
    auto state = json::read_value<WallState>(stored->value);
    return state ? std::move(*state) : WallState{};
}

// The writers fail only past the nesting limit, which these flat records never reach.
json::Value write_wall_state(const WallState& state) {
    auto value = json::to_document(state);
    return value ? std::move(*value) : json::Value();
}

json::Value write_drift_value(const Drift& drift) {
    auto value = json::to_document(drift);
    return value ? std::move(*value) : json::Value();
}

json::Value write_unswap_value(const Unswap& unswap) {
    auto value = json::to_document(unswap);
    return value ? std::move(*value) : json::Value();
}

double drift_time_ms(const Drift& drift, int64_t now_ms) {
    if (drift.anchor_ms == 0) {
        return drift.paused ? drift.value_ms : drift.value_ms + static_cast<double>(now_ms);
    }
    // In double: the difference of two stored instants can exceed the 64-bit range.
    const double e =
        std::max(static_cast<double>(now_ms) - static_cast<double>(drift.anchor_ms), 0.0);
    if (drift.paused) {
        return drift.value_ms + (e < 800.0 ? e - e * e / 1600.0 : 400.0);
    }
    return drift.value_ms + (e < 800.0 ? e * e / 1600.0 : e - 400.0);
}

}  // namespace tandra
