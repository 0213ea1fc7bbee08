#pragma once
// A desktop shortcut's text: the keys of its "Desktop Entry" group, and its Exec command line
// as launch arguments under the desktop and shell quoting rules. Nothing in the text is an
// error: what does not fit the rules is skipped.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tandra::audio {

// Exact, case-sensitive keys ("Name[de]" is not "Name"); the first occurrence of a key wins.
using DesktopEntryKeys = std::unordered_map<std::string, std::string>;

DesktopEntryKeys desktop_entry_keys(std::string_view text);

// The tokens of an Exec value: double quotes group, and inside them a backslash takes the next
// character.
std::vector<std::string> split_exec(std::string_view value);
// Without the two-character field codes (%f, %U, ...); "%%" stays as "%".
std::vector<std::string> drop_field_codes(std::vector<std::string> tokens);
// The words of one token under shell-like quoting (single and double quotes, backslashes).
std::vector<std::string> split_shell_words(std::string_view token);
// The tokens without field codes, each token holding white space followed by its shell words,
// so a script handed to "sh -c" is seen word by word too.
std::vector<std::string> launch_arguments(std::string_view exec);

}  // namespace tandra::audio
