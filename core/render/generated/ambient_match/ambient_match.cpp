#include "render/generated/ambient_match/ambient_match.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <variant>

#include "base/ascii.h"
#include "model/audio/filter_property_default.h"
#include "model/records/values/property_bag.h"
#include "render/common/list_steps/list_steps.h"
#include "render/common/orderings/orderings.h"
#include "render/generated/chat_overlay/values/unit_byte.h"

namespace tandra::render {

namespace {

using chat_overlay::linear_to_srgb;
using chat_overlay::srgb_to_linear;

float luminance(double r, double g, double b) {
    return static_cast<float>(0.2126 * r + 0.7152 * g + 0.0722 * b);
}

float setting(const Filter& effect, std::string_view key, int64_t time_ms, double fallback,
              double low, double high) {
    const std::optional<double> stored = property_bag_get(effect, key, time_ms);
    const double v = stored && std::isfinite(*stored) ? *stored : fallback;
    return static_cast<float>(std::clamp(v, low, high));
}

bool word_is(const PropertyBag& props, std::string_view key, std::string_view word) {
    const Value* value = find_property(props, key);
    if (value == nullptr) {
        return false;
    }
    if (const auto* e = std::get_if<PropertyEnum>(value)) {
        return e->text == word;
    }
    if (const auto* t = std::get_if<PropertyText>(value)) {
        return t->text == word;
    }
    return false;
}

}  // namespace

std::vector<Uuid> ambient_follow_list(const PropertyBag& props) {
    std::vector<Uuid> ids;
    const Value* value = find_property(props, "follow");
    if (value == nullptr) {
        return ids;
    }
    if (const auto* node = std::get_if<PropertyNodeRef>(value)) {
        if (node->node) {
            ids.push_back(*node->node);
        }
        return ids;
    }
    const std::string* text = nullptr;
    if (const auto* e = std::get_if<PropertyEnum>(value)) {
        text = &e->text;
    } else if (const auto* t = std::get_if<PropertyText>(value)) {
        text = &t->text;
    }
    if (text == nullptr) {
        return ids;
    }
    std::string_view rest = *text;
    while (true) {
        const size_t comma = rest.find(',');
        const std::optional<Uuid> id = parse_uuid_opt(ascii_trimmed(rest.substr(0, comma)));
        if (id && std::find(ids.begin(), ids.end(), *id) == ids.end()) {
            ids.push_back(*id);
        }
        if (comma == std::string_view::npos) {
            return ids;
        }
        rest.remove_prefix(comma + 1);
    }
}

AmbientMatchSettings read_ambient_settings(const Filter& effect, int64_t time_ms) {
    AmbientMatchSettings s;
    s.follow = ambient_follow_list(effect.props);
    s.strength = setting(effect, "strength", time_ms, 0.6, 0, 1);
    s.ease = setting(effect, "ease", time_ms, 3.0, 0.1, 60);
    s.ceiling = setting(effect, "ceiling", time_ms, 0.15, 0, 1);
    s.saturation = setting(effect, "saturation", time_ms, 0.6, 0, 1);
    s.blend = setting(effect, "blend", time_ms, 0.25, 0, 1);
    s.vivid = !word_is(effect.props, "pick", "average");
    s.by_position = word_is(effect.props, "spread", "by_position");
    return s;
}

std::optional<LinearColour> estimate_sample_color(std::span<const AmbientSample> samples,
                                                  bool vivid) {
    double alpha_sum = 0;
    std::array<double, 3> alpha_weighted{};
    std::array<double, 3> weighted{};
    double weight_sum = 0;
    float brightest = 0;
    for (const AmbientSample& sample : samples) {
        const float alpha = std::clamp(sample.alpha, 0.0f, 1.0f);
        if (!(alpha > 0.001f)) {
            continue;
        }
        const std::array<float, 3> colour = {sample.red / alpha, sample.green / alpha,
                                             sample.blue / alpha};
        std::array<float, 3> encoded{};
        for (size_t c = 0; c < 3; ++c) {
            encoded[c] = linear_to_srgb(std::max(colour[c], 0.0f));
        }
        const float chroma = (*std::max_element(encoded.begin(), encoded.end()) -
                              *std::min_element(encoded.begin(), encoded.end())) +
                             0.02f;
        const double weight = vivid ? double{chroma} * chroma * alpha : alpha;
        alpha_sum += alpha;
        weight_sum += weight;
        for (size_t c = 0; c < 3; ++c) {
            alpha_weighted[c] += double{colour[c]} * alpha;
            weighted[c] += double{colour[c]} * weight;
        }
        brightest = std::max(
            brightest, linear_to_srgb(std::max(luminance(colour[0], colour[1], colour[2]), 0.0f)));
    }
    if (alpha_sum < 0.1 * static_cast<double>(std::max<size_t>(samples.size(), 1)) ||
        !(weight_sum > 0)) {
        return std::nullopt;
    }
    const float mean_luminance =
        luminance(alpha_weighted[0] / alpha_sum, alpha_weighted[1] / alpha_sum,
                  alpha_weighted[2] / alpha_sum);
    if (linear_to_srgb(std::max(mean_luminance, 0.0f)) < 0.04f && brightest < 0.08f) {
        return std::nullopt;
    }
    return LinearColour{static_cast<float>(weighted[0] / weight_sum),
                        static_cast<float>(weighted[1] / weight_sum),
                        static_cast<float>(weighted[2] / weight_sum)};
}

std::optional<LinearColour> tint_from_colors(std::span<const LinearColour> colors,
                                             float saturation) {
    if (colors.empty()) {
        return std::nullopt;
    }
    std::array<float, 3> encoded{};
    for (size_t c = 0; c < 3; ++c) {
        float sum = -0.0f;
        for (const LinearColour& colour : colors) {
            sum += colour[c];
        }
        encoded[c] = linear_to_srgb(std::max(sum / static_cast<float>(colors.size()), 0.0f));
    }
    const float largest = *std::max_element(encoded.begin(), encoded.end());
    const float smallest = *std::min_element(encoded.begin(), encoded.end());
    if (largest <= 1e-4f) {
        return LinearColour{1, 1, 1};
    }
    const float own = (largest - smallest) / largest;
    if (own > saturation) {
        for (float& c : encoded) {
            c = largest - (largest - c) * (saturation / own);
        }
    }
    const LinearColour linear = {srgb_to_linear(encoded[0]), srgb_to_linear(encoded[1]),
                                 srgb_to_linear(encoded[2])};
    const float y = luminance(linear[0], linear[1], linear[2]);
    if (y <= 1e-6f) {
        return LinearColour{1, 1, 1};
    }
    return LinearColour{linear[0] / y, linear[1] / y, linear[2] / y};
}

std::vector<double> spread_weights(double x, double y, std::span<const SpreadBox> boxes,
                                   double falloff) {
    std::vector<double> weights;
    if (boxes.empty()) {
        return weights;
    }
    std::vector<double> distances;
    double nearest = std::numeric_limits<double>::max();
    for (const SpreadBox& box : boxes) {
        const double dx = std::max({box.x0 - x, x - box.x1, 0.0});
        const double dy = std::max({box.y0 - y, y - box.y1, 0.0});
        distances.push_back(std::hypot(dx, dy));
        nearest = std::min(nearest, distances.back());
    }
    weights = falloff_weights(distances, nearest, falloff);
    double sum = 0;
    for (double w : weights) {
        sum += w;
    }
    for (double& w : weights) {
        w /= std::max(sum, 1e-12);
    }
    return weights;
}

float channel_median(std::span<const LinearColour> samples, size_t channel) {
    std::vector<float> values;
    values.reserve(samples.size());
    for (const LinearColour& s : samples) {
        values.push_back(s[channel]);
    }
    // By total order: a NaN sorts last instead of breaking the sort.
    order_samples(values);
    return values[values.size() / 2];
}

}  // namespace tandra::render
