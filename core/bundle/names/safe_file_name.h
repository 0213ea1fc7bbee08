#pragma once
// One file name that Windows and every other system the studio runs on accepts, made from any
// path or name text: every name the package code packs, lists as left out or writes to the disk
// passes through it first, since packages travel between systems.

#include <string>
#include <string_view>

namespace tandra::bundle {

// The last part of `text` (split at "/" and "\"), with control characters and "*:<>?| replaced
// by "_", trailing dots and spaces removed, a reserved device name ("con", "com1"...) behind a
// "_", and a name over 120 bytes (the mark counted) cut to 100 bytes plus its short extension.
// Never empty: "file" when nothing is left.
std::string safe_file_name(std::string_view text);

// Appends `text` to `out` with the characters Windows refuses in a name (below U+0020, U+007F to
// U+009F, and "*:<>?|) as "_"; "/" and "\" are copied, and ill-formed UTF-8 is written as U+FFFD.
void append_safe_name_characters(std::string_view text, std::string& out);

}  // namespace tandra::bundle
