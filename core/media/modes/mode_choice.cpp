#include "media/modes/mode_choice.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "media/modes/format_names.h"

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

double rounded(double value) { return std::round(value); }  // halves away from zero

bool within(const std::vector<double>& values, double rate, double distance) {
    return std::any_of(values.begin(), values.end(),
                       [&](double v) { return std::abs(v - rate) <= distance; });
}

}  // namespace

bool same_attempt(const CaptureMode& a, const CaptureMode& b) {
    if (a.width != b.width || a.height != b.height || a.format != b.format || !(a.fps == b.fps) ||
        a.rates.index() != b.rates.index()) {
        return false;
    }
    if (const auto* range = std::get_if<capture_rates::Range>(&a.rates)) {
        return range->lowest == std::get<capture_rates::Range>(b.rates).lowest;
    }
    if (const auto* offered = std::get_if<capture_rates::Offered>(&a.rates)) {
        return offered->rates == std::get<capture_rates::Offered>(b.rates).rates;
    }
    return true;
}

ModeRequest parse_mode_request(std::string_view size, std::string_view rate) {
    ModeRequest request;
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
    if (std::holds_alternative<capture_rates::Single>(mode.rates)) {
        rates.push_back(mode.fps);
    } else if (const auto* range = std::get_if<capture_rates::Range>(&mode.rates)) {
        rates.push_back(mode.fps);
        for (const double s : standard_rates) {
            if (range->lowest - 0.01 <= s && s < mode.fps - 0.5) {
                rates.push_back(s);
            }
        }
        if (range->lowest > 0 && range->lowest < mode.fps - 0.5) {
            rates.push_back(range->lowest);
        }
    } else {
        std::vector<double> offered = std::get<capture_rates::Offered>(mode.rates).rates;
        offered.push_back(mode.fps);
        for (const double r : offered) {
            if (r > 0 && r <= mode.fps + 0.01) {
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
        if (!(mode.fps > 0) ||
            (size && (mode.width != size->width || mode.height != size->height))) {
            continue;
        }
        top = std::max(top, mode.fps);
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
    if (rate > mode.fps + 0.5) {
        return false;
    }
    if (std::holds_alternative<capture_rates::Single>(mode.rates)) {
        return true;
    }
    if (const auto* range = std::get_if<capture_rates::Range>(&mode.rates)) {
        return rate >= range->lowest - 0.5;
    }
    std::vector<double> rates = std::get<capture_rates::Offered>(mode.rates).rates;
    rates.push_back(mode.fps);
    return within(rates, rate, 0.5);
}

double rate_for_mode(const CaptureMode& mode, double wanted) {
    if (std::holds_alternative<capture_rates::Single>(mode.rates)) {
        return std::isnan(wanted) ? mode.fps : std::min(mode.fps, wanted);
    }
    if (const auto* range = std::get_if<capture_rates::Range>(&mode.rates)) {
        if (wanted < range->lowest - 0.5) {
            return range->lowest;
        }
        return std::clamp(wanted, std::min(range->lowest, mode.fps), mode.fps);
    }
    const std::vector<double>& listed = std::get<capture_rates::Offered>(mode.rates).rates;
    std::optional<double> closest;
    for (const double r : listed) {
        if (std::abs(r - wanted) <= 0.5 && (!closest || std::abs(r - wanted) < std::abs(*closest - wanted))) {
            closest = r;
        }
    }
    if (closest) {
        if (std::abs(mode.fps - wanted) <= 0.5 && std::abs(mode.fps - wanted) < std::abs(*closest - wanted)) {
            return mode.fps;
        }
        return *closest;
    }
    if (std::abs(mode.fps - wanted) <= 0.5) {
        return mode.fps;
    }
    std::optional<double> above;
    for (const double r : listed) {
        if (r > wanted && r <= mode.fps && (!above || r < *above)) {
            above = r;
        }
    }
    return above.value_or(mode.fps);
}

std::vector<CaptureMode> order_mode_attempts(const std::vector<CaptureMode>& modes,
                                             const ModeRequest& request, double canvas_rate,
                                             uint32_t canvas_width, uint32_t canvas_height) {
    std::vector<CaptureMode> candidates;
    for (const CaptureMode& mode : modes) {
        if (mode.width > 0 && mode.height > 0 && mode.fps > 0) {
            candidates.push_back(mode);
        }
    }
    const double wanted = request.rate.value_or(canvas_rate);
    const bool capped = canvas_width > 0 && canvas_height > 0 && !request.size;
    const auto distance = [&](const CaptureMode& m) -> uint64_t {
        if (!request.size) {
            return 0;
        }
        const int64_t area = int64_t{m.width} * m.height;
        const int64_t wanted_area = int64_t{request.size->width} * request.size->height;
        return static_cast<uint64_t>(std::llabs(area - wanted_area) +
                                     std::llabs(int64_t{m.width} - request.size->width) +
                                     std::llabs(int64_t{m.height} - request.size->height));
    };
    const auto reaches = [&](const CaptureMode& m) { return m.fps >= wanted - 0.5; };
    const auto pixels = [](const CaptureMode& m) { return uint64_t{m.width} * m.height; };
    const auto covers = [&](const CaptureMode& m) {
        return m.width >= canvas_width && m.height >= canvas_height;
    };
    const auto shaped = [&](const CaptureMode& m) {
        const int64_t skew = std::llabs(int64_t{m.width} * canvas_height -
                                        int64_t{m.height} * canvas_width);
        return skew * 50 <= int64_t{m.height} * canvas_width;
    };
    const std::optional<double> reference =
        request.rate ? request.rate : capped ? std::optional(wanted) : std::nullopt;
    // -1 when a comes first, 1 when b does, 0 when this rule does not tell them apart.
    const auto prefer = [](bool a, bool b) { return a == b ? 0 : a ? -1 : 1; };
    const auto order = [&](const CaptureMode& a, const CaptureMode& b) {
        if (const uint64_t da = distance(a), db = distance(b); da != db) {
            return da < db;
        }
        if (int p = prefer(reaches(a), reaches(b))) return p < 0;
        if (!request.size) {
            const auto small = [](const CaptureMode& m) { return m.width <= 3840 && m.height <= 2160; };
            if (int p = prefer(small(a), small(b))) return p < 0;
        }
        if (reaches(a) && reaches(b)) {
            if (capped) {
                if (int p = prefer(covers(a), covers(b))) return p < 0;
                if (int p = prefer(shaped(a), shaped(b))) return p < 0;
            }
            if (pixels(a) != pixels(b)) {
                return capped && covers(a) && covers(b) ? pixels(a) < pixels(b)
                                                        : pixels(a) > pixels(b);
            }
        } else {
            if (rounded(a.fps) != rounded(b.fps)) return rounded(a.fps) > rounded(b.fps);
            if (pixels(a) != pixels(b)) return pixels(a) > pixels(b);
        }
        if (request.rate) {
            if (int p = prefer(mode_supports_rate(a, *request.rate),
                               mode_supports_rate(b, *request.rate))) {
                return p < 0;
            }
        }
        if (format_rank(a.format) != format_rank(b.format)) {
            return format_rank(a.format) < format_rank(b.format);
        }
        if (reference) {
            const double ea = std::abs(a.fps - *reference);
            const double eb = std::abs(b.fps - *reference);
            if (ea != eb) return ea < eb;
        }
        return a.fps > b.fps;
    };
    std::stable_sort(candidates.begin(), candidates.end(), order);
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
        if (request.rate) {
            if (candidate.fps >= *request.rate - 0.5) {
                attempt.fps = rate_for_mode(candidate, *request.rate);
            }
        } else if (capped && candidate.fps > wanted + 0.5) {
            fall_backs.push_back(candidate);
            attempt.fps = wanted;
        }
        add(attempts, attempt);
    }
    for (const CaptureMode& fall_back : fall_backs) {
        add(attempts, fall_back);
    }
    return attempts;
}

}  // namespace tandra
