#pragma once
// The process's session variables: named texts that automations and remote clients set and text
// layers show ("{var:score}"), kept in name order, at most 500 of at most 4096 characters each,
// and kept across restarts in "variables.json" once the data folder is known; the name of the
// current scene as the automation engine last reported it; and the locale dates and times are
// worded in. Every change moves one revision
// counter, so readers that keep something made from these values (the text variables' snapshot)
// know when to make it again without taking a lock.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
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

// Makes `folder` the home of the variables and replaces them with those of its "variables.json"
// (none when there is no such file), moving the revision. A file that can't be read or holds
// something the store would refuse is moved aside to "variables.json.unreadable" and the error
// names it and why; the store starts empty and saves as usual. When it can't be moved, the
// variables are kept in memory only until a later load, so no change overwrites what it holds.
std::expected<void, std::string> load_variables(const std::filesystem::path& folder);

// Called, in the order they were added, on the thread that changed a variable, after the change
// is stored and saved: with the name and the new value, none when it was removed. A listener
// must not set a variable itself. Listeners stay for the whole process.
using VariableListener =
    std::function<void(std::string_view name, const std::optional<std::string>& value)>;
void add_variable_listener(VariableListener listener);

// 8 characters of a to z and 0 to 9, new on every call (also twice in one nanosecond).
std::string random_token();

// The locale for date and time wording: the user's choice when one is set, else the first of
// LC_ALL, LC_TIME and LANG whose value, cut at its first ".", is valid UTF-8 and neither empty
// nor "C" nor "POSIX" (de_DE.UTF-8 gives de_DE), else "en_US".
std::string current_locale();
// Trims the text of white space and makes it the user's choice; an empty result clears the
// choice. Moves the revision.
void set_variable_locale(std::string_view locale);
// The rule of `current_locale` for a given choice and environment.
std::string choose_text_locale(std::string_view choice,
                               const std::function<const char*(const char*)>& environment);

std::string current_scene_name();
// Moves the revision only when the name differs from the stored one.
void set_current_scene_name(std::string_view name);

uint64_t variables_revision();

}  // namespace tandra
