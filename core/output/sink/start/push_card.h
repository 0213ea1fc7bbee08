#pragma once
// A destination's own network-card choice on its way to the push: the destination settings'
// "network" member, carried as JSON text in the output's extra settings under the name
// "network". Its form: {"preferred": card, "backup": card}, a card {"key": text, "name": text}
// with a key or a name or both; a member absent or null: none.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "json/value.h"
#include "output/engine/outputs/output_target.h"
#include "output/stream/card/network_choice.h"

namespace tandra::output {

inline constexpr std::string_view network_extra_name = "network";

Result<stream::NetworkChoice> read_network_choice(const json::Value& value);
std::string network_choice_text(const stream::NetworkChoice& choice);

// The extra settings' pair that carries the "network" member of a destination's settings.
std::pair<std::string, std::string> network_extra(std::string member_json);

// The destination's own choice: none when the extra settings carry none, or carry one that can't
// be read (the log says the studio-wide choice is used).
std::optional<stream::NetworkChoice> destination_card_choice(
    const std::optional<OutputExtra>& extra, std::string_view display_name);

}  // namespace tandra::output
