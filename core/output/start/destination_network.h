#pragma once
// A streaming destination's own network-card choice, read from its settings when it has one.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/value.h"

namespace tandra {

// How the choice is read and written: the studio's network-card reader and its text form, and
// where the line about it goes (standard error in the studio).
template <typename Choice>
struct NetworkChoiceReading {
    std::function<Result<Choice>(const json::Value&)> read;
    std::function<std::string(const Choice&)> text;
    std::function<void(std::string_view)> log_line;
};

// The choice under the settings' "network" member: none, silently, when the settings are not an
// object or the member is absent or null; none, with a line saying the studio-wide choice is used,
// when the member cannot be read; the choice, with a line saying so, otherwise.
template <typename Choice>
std::optional<Choice> destination_network_choice(const json::Value& settings,
                                                 std::string_view display_name,
                                                 const NetworkChoiceReading<Choice>& reading) {
    const json::Value* member = settings.is_object() ? settings.find("network") : nullptr;
    if (member == nullptr || member->is_null()) {
        return std::nullopt;
    }
    Result<Choice> choice = reading.read(*member);
    std::string line = "[network] ";
    line += display_name;
    if (!choice) {
        line += "'s network card choice isn't readable (" + choice.error().message +
                "): using Studio's\n";
        reading.log_line(line);
        return std::nullopt;
    }
    line += " streams on its own choice: " + reading.text(*choice) + "\n";
    reading.log_line(line);
    return std::move(*choice);
}

}  // namespace tandra
