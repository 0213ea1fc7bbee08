// What the tests of sounds heard through the core read from its levels answer.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "json/text_reader.h"
#include "json/value.h"

namespace tandra::ffi_testing {

// Both channels' peaks of `source` in a levels answer, in dB; none while silent or absent.
inline std::optional<std::pair<double, double>> peaks_db(const std::string& answer,
                                                         const std::string& source) {
    auto levels = json::parse_json_value(answer);
    if (!levels || !levels->is_array()) {
        return std::nullopt;
    }
    for (const json::Value& entry : *levels->if_array()) {
        const json::Value* id = entry.find("source");
        const json::Value* peak = entry.find("peak_db");
        if (id == nullptr || *id != json::Value(source) || peak == nullptr || !peak->is_array() ||
            peak->if_array()->size() != 2 || !(*peak->if_array())[0].is_number() ||
            !(*peak->if_array())[1].is_number()) {
            continue;
        }
        return std::pair{std::get<double>((*peak->if_array())[0].data),
                         std::get<double>((*peak->if_array())[1].data)};
    }
    return std::nullopt;
}

}  // namespace tandra::ffi_testing
