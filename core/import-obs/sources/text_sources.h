#pragma once
// OBS text and gradient sources: the properties their settings give a text source of ours and a
// colour source filled with a gradient.

#include <optional>
#include <string>
#include <string_view>

#include "import-obs/source_turn.h"
#include "json/value.h"

namespace tandra {

// Does nothing for other kinds.
void convert_text_source(SourceTurn& turn);
void convert_gradient_source(SourceTurn& turn);

// A settings object's number member in any of its forms; none otherwise.
std::optional<double> obs_setting_number(const json::Value& settings, std::string_view key);

// How many lines a text takes wrapped at `per_line` characters, each piece at least one.
double estimate_wrapped_lines(std::string_view text, double per_line);

// "#rrggbbaa" from a packed colour (its low three bytes) and an opacity in percent.
std::string obs_color_hex(const json::Value& settings, std::string_view color_key,
                          std::string_view opacity_key, uint32_t fallback);

}  // namespace tandra
