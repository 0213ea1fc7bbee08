#pragma once
// The process's session variables: named texts that automations and remote clients set and text
// layers show ("{var:score}"), kept in name order, at most 500 of at most 4096 characters each;
// and the name of the current scene as the automation engine last reported it. Every change
// moves one revision counter, so readers that keep something made from these values (the text
// variables' snapshot) know when to make it again without taking a lock.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tandra {

using SessionVariables = std::map<std::string, std::string, std::less<>>;

inline constexpr size_t most_session_variables = 500;
inline constexpr size_t most_variable_characters = 4096;
inline constexpr size_t most_variable_name_characters = 64;

// 1 to 64 characters, no white space at either end, only letters, digits, spaces and "_", "-",
// "." and ":" (any script's letters and digits).
bool variable_name_valid(std::string_view name);

// Sets (a value) or removes (none) one variable, giving the value it had before; a call that
// changes nothing gives the current value. Refused, with nothing changed: an invalid name, a value
// over 4096 characters, a new name when 500 are kept.
std::expected<std::optional<std::string>, std::string> set_variable(
    std::string_view name, std::optional<std::string_view> value);

// A copy of every variable, in name order.
SessionVariables variables_snapshot();

std::string current_scene_name();
// Moves the revision only when the name differs from the stored one.
void set_current_scene_name(std::string_view name);

uint64_t variables_revision();

}  // namespace tandra
