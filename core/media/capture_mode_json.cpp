#include "media/capture_mode_json.h"

#include <cmath>
#include <limits>

namespace tandra {
namespace {

json::Value rate_json(double rate) { return std::isfinite(rate) ? json::Value(rate) : json::Value(); }

std::optional<double> number_of(const json::Value& value) {
    if (const auto* u = std::get_if<uint64_t>(&value.data)) {
        return static_cast<double>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value.data)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value.data)) {
        return *d;
    }
    return std::nullopt;
}

// Clamped to 0 .. 4294967295 and cut to a whole number; NaN is 0.
uint32_t side_of(const json::Value* value) {
    std::optional<double> n = value != nullptr ? number_of(*value) : std::nullopt;
    if (!n || !(*n > 0)) {
        return 0;
    }
    constexpr double most = std::numeric_limits<uint32_t>::max();
    return *n >= most ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(*n);
}

}  // namespace

json::Value capture_mode_to_json(const CaptureMode& mode) {
    json::Object out;
    out.emplace("width", mode.width);
    out.emplace("height", mode.height);
    out.emplace("fps", rate_json(mode.rate));
    out.emplace("format", mode.format);
    if (const auto* range = std::get_if<capture_rates::Range>(&mode.rates)) {
        json::Object rates;
        rates.emplace("min", rate_json(range->min));
        out.emplace("rates", std::move(rates));
    } else if (const auto* offered = std::get_if<capture_rates::List>(&mode.rates)) {
        json::Array list;
        list.reserve(offered->rates.size());
        for (double rate : offered->rates) {
            list.push_back(rate_json(rate));
        }
        json::Object rates;
        rates.emplace("list", std::move(list));
        out.emplace("rates", std::move(rates));
    }
    return json::Value(std::move(out));
}

CaptureMode capture_mode_from_json(const json::Value& value) {
    CaptureMode mode;
    if (!value.is_object()) {
        return mode;
    }
    const json::Value* rates = value.find("rates");
    if (rates != nullptr && rates->is_object()) {
        if (const json::Value* list = rates->find("list")) {
            capture_rates::List offered;
            if (const json::Array* elements = list->if_array()) {
                for (const json::Value& element : *elements) {
                    if (std::optional<double> rate = number_of(element)) {
                        offered.rates.push_back(*rate);
                    }
                }
            }
            mode.rates = std::move(offered);
        } else if (const json::Value* min = rates->find("min")) {
            mode.rates = capture_rates::Range{number_of(*min).value_or(0)};
        }
    }
    mode.width = side_of(value.find("width"));
    mode.height = side_of(value.find("height"));
    if (const json::Value* fps = value.find("fps")) {
        mode.rate = number_of(*fps).value_or(0);
    }
    if (const json::Value* format = value.find("format")) {
        if (const std::string* text = format->if_string()) {
            mode.format = *text;
        }
    }
    return mode;
}

}  // namespace tandra
