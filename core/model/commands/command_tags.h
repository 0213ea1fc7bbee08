#pragma once
// The "cmd" words of every edit command the protocol has, in the order of the enumeration. The
// reader of requests knows all of them, also those whose records the model cannot read yet, so
// that a misspelt word and a command that is not yet readable get different answers. The core's
// own undo-only command is no word of the protocol: a client that sends it is told the protocol's
// words, as for any other unknown word.

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace tandra {

inline constexpr size_t command_tag_count = 110;

std::span<const std::string_view> command_tags();

// The place of `word` in command_tags, or, for the undo-only command, its place after them; none
// for any other word.
std::optional<size_t> command_tag_index(std::string_view word);

}  // namespace tandra
