#pragma once
// Character filters over UTF-8 text, by character (not byte). Unicode letters are the Alphabetic
// property, numbers the categories Nd, Nl and No; below U+0080 both reduce to ASCII.

#include <string>
#include <string_view>

namespace tandra {

// Only "-", ASCII digits and ASCII letters, in order: 'Ärger-Über 2' gives 'rger-ber2'.
std::string keep_ascii_alnum_dash(std::string_view text);

// One character per character: itself when a letter, a number or "_", else "-"
// ('Stream #1' gives 'Stream--1'); runs are not merged and nothing is trimmed.
std::string replace_non_word_with_dash(std::string_view text);

// Only letters, numbers, "-", "." and "_": 'the.Streamer 42!' gives 'the.Streamer42'.
std::string keep_handle_chars(std::string_view text);

}  // namespace tandra
