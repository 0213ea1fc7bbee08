#include "media/modes/mode_choice.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>


namespace tandra {
namespace {

constexpr std::array<double, 8> standard_rates = {60, 50, 30, 25, 24, 20, 15, 10};

std::string_view trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<uint32_t> read_side(std::string_view text) {
    text = trim(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

bool within(const std::vector<double>& values, double rate, double distance) {
    return std::any_of(values.begin(), values.end(),
                       [&](double v) { return std::abs(v - rate) <= distance; });
}

}  // namespace

bool same_attempt(const CaptureMode& a, const CaptureMode& b) {
    if (a.width != b.width || a.height != b.height || a.format != b.format || !(a.rate == b.rate) ||
        a.rates.index() != b.rates.index()) {
        return false;
    }
    if (const auto* range = std::get_if<capture_rates::Range>(&a.rates)) {
        return range->min == std::get<capture_rates::Range>(b.rates).min;
    }
    if (const auto* offered = std::get_if<capture_rates::List>(&a.rates)) {
        return offered->rates == std::get<capture_rates::List>(b.rates).rates;
    }
    return true;
}

WantedMode parse_wanted_mode(std::string_view size, std::string_view rate) {
    WantedMode request;
    size_t split = std::string_view::npos;
    size_t split_length = 1;
    for (size_t at = 0; at < size.size(); ++at) {
        if (size[at] == 'x' || size[at] == 'X') {
            split = at;
            break;
        }
        if (size.substr(at).starts_with("\u00D7")) {
            split = at;
            split_length = 2;
            break;
        }
    }
    if (split != std::string_view::npos) {
        const auto width = read_side(size.substr(0, split));
        const auto height = read_side(size.substr(split + split_length));
        if (width && height) {
            request.size = WantedSize{*width, *height};
        }
    }
    const std::string text(trim(rate));
    char* end = nullptr;
    const double value = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    if (!text.empty() && end == text.c_str() + text.size() && std::isfinite(value) && value > 0) {
        request.rate = value;
    }
    return request;
}

std::vector<double> mode_rates(const CaptureMode& mode) {
    std::vector<double> rates;
    if (std::holds_alternative<capture_rates::Any>(mode.rates)) {
        rates.push_back(mode.rate);
    } else if (const auto* range = std::get_if<capture_rates::Range>(&mode.rates)) {
        rates.push_back(mode.rate);
        for (const double s : standard_rates) {
            if (range->min - 0.01 <= s && s < mode.rate - 0.5) {
                rates.push_back(s);
            }
        }
        if (range->min > 0 && range->min < mode.rate - 0.5) {
            rates.push_back(range->min);
        }
    } else {
        std::vector<double> offered = std::get<capture_rates::List>(mode.rates).rates;
        offered.push_back(mode.rate);
        for (const double r : offered) {
            if (r > 0 && r <= mode.rate + 0.01) {
                rates.push_back(r);
            }
        }
    }
    std::stable_sort(rates.begin(), rates.end(), std::greater<>());
    std::vector<double> distinct;
    for (const double r : rates) {
        if (distinct.empty() || std::abs(distinct.back() - r) > 0.01) {
            distinct.push_back(r);
        }
    }
    return distinct;
}

std::vector<RateChoice> rate_choices(const std::vector<CaptureMode>& modes,
                                     std::optional<WantedSize> size) {
    std::vector<RateChoice> choices;
    std::vector<double> offered;
    double top = 0;
    for (const CaptureMode& mode : modes) {
        if (!(mode.rate > 0) ||
            (size && (mode.width != size->width || mode.height != size->height))) {
            continue;
        }
        top = std::max(top, mode.rate);
        for (const double rate : mode_rates(mode)) {
            if (!within(offered, rate, 0.01)) {
                offered.push_back(rate);
                choices.push_back({rate, rate, true});
            }
        }
    }
    for (const double s : standard_rates) {
        if (s * 1.15 <= top && !within(offered, s, 0.5)) {
            offered.push_back(s);
            choices.push_back({s, top, false});
        }
    }
    std::stable_sort(choices.begin(), choices.end(),
                     [](const RateChoice& a, const RateChoice& b) { return a.fps > b.fps; });
    return choices;
}

bool mode_supports_rate(const CaptureMode& mode, double rate) {
    if (rate > mode.rate + 0.5) {
        return false;
    }
    if (std::holds_alternative<capture_rates::Any>(mode.rates)) {
        return true;
    }
    if (const auto* range = std::get_if<capture_rates::Range>(&mode.rates)) {
        return rate >= range->min - 0.5;
    }
    const auto near = [&](double v) { return std::abs(v - rate) < 0.5; };
    const std::vector<double>& listed = std::get<capture_rates::List>(mode.rates).rates;
    return near(mode.rate) || std::any_of(listed.begin(), listed.end(), near);
}

double rate_for_mode(const CaptureMode& mode, double wanted) {
    if (std::holds_alternative<capture_rates::Any>(mode.rates)) {
        return std::isnan(wanted) ? mode.rate : std::min(mode.rate, wanted);
    }
    if (const auto* range = std::get_if<capture_rates::Range>(&mode.rates)) {
        if (wanted < range->min - 0.5) {
            return range->min;
        }
        return std::clamp(wanted, std::min(range->min, mode.rate), mode.rate);
    }
    const std::vector<double>& listed = std::get<capture_rates::List>(mode.rates).rates;
    std::optional<double> closest;
    for (const double r : listed) {
        if (std::abs(r - wanted) <= 0.5 && (!closest || std::abs(r - wanted) < std::abs(*closest - wanted))) {
            closest = r;
        }
    }
    if (closest) {
        if (std::abs(mode.rate - wanted) <= 0.5 && std::abs(mode.rate - wanted) < std::abs(*closest - wanted)) {
            return mode.rate;
        }
        return *closest;
    }
    if (std::abs(mode.rate - wanted) <= 0.5) {
        return mode.rate;
    }
    std::optional<double> above;
    for (const double r : listed) {
        if (r > wanted && r <= mode.rate && (!above || r < *above)) {
            above = r;
        }
    }
    return above.value_or(mode.rate);
}

std::vector<CaptureMode> order_mode_attempts(const std::vector<CaptureMode>& modes,
                                             const WantedMode& wanted, double canvas_rate,
                                             uint32_t canvas_width, uint32_t canvas_height) {
    std::vector<CaptureMode> candidates;
    for (const CaptureMode& mode : modes) {
        if (mode.width > 0 && mode.height > 0 && mode.rate > 0) {
            candidates.push_back(mode);
        }
    }
    const ModeRequest request = mode_request(wanted, canvas_rate, canvas_width, canvas_height);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const CaptureMode& a, const CaptureMode& b) {
                         return compare_capture_modes(request, a, b);
                     });
    std::vector<CaptureMode> attempts;
    std::vector<CaptureMode> fall_backs;
    const auto add = [](std::vector<CaptureMode>& list, const CaptureMode& attempt) {
        if (std::none_of(list.begin(), list.end(),
                         [&](const CaptureMode& m) { return same_attempt(m, attempt); })) {
            list.push_back(attempt);
        }
    };
    for (const CaptureMode& candidate : candidates) {
        CaptureMode attempt = candidate;
        if (request.requested_rate) {
            if (candidate.rate >= *request.requested_rate - 0.5) {
                attempt.rate = rate_for_mode(candidate, *request.requested_rate);
            }
        } else if (request.fit_canvas && candidate.rate > request.target_rate + 0.5) {
            fall_backs.push_back(candidate);
            attempt.rate = request.target_rate;
        }
        add(attempts, attempt);
    }
    for (const CaptureMode& fall_back : fall_backs) {
        add(attempts, fall_back);
    }
    return attempts;
}

}  // namespace tandra
