#pragma once
// Page addresses, the script that adds a page's own style sheet, and the small text forms of the
// browser helper's link. Pure functions on text, shared by the core and the browser helper.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::web {

// The address a page is opened at. The text is trimmed of Unicode white space; a local path
// (longer than 2 bytes, its second byte ":" or its first "/" or starting with two backslashes,
// and holding no "://") becomes "file://" + the path with "\" turned into "/", a "/" put in front
// when missing and every byte outside the unreserved set, "/" and a drive's ":" percent-encoded,
// so that "#", "?" and "%" in a file name stay part of the name. Other text is only trimmed.
std::string normalize_page_address(std::string_view text);

// A file address split into its folder (decoded) and the file's address relative to it (name,
// query and fragment as they were written).
struct LocalFileMapping {
    std::string folder;
    std::string relative;
    friend bool operator==(const LocalFileMapping&, const LocalFileMapping&) = default;
};
std::optional<LocalFileMapping> local_file_mapping(std::string_view address);

// The script that appends `css` as a style element to the page's head (or its document element),
// again on DOMContentLoaded and load while the document is still getting there.
std::string style_injection_script(std::string_view css);

// Standard Base64 with "=" padding, and its reading (none for text that isn't Base64; line
// breaks and blanks are not accepted).
std::string base64_encode(std::string_view bytes);
std::optional<std::string> base64_decode(std::string_view text);

// `text` as a JSON string literal with its quotes: quote, backslash and control characters
// escaped, everything else copied.
std::string json_string(std::string_view text);

}  // namespace tandra::web
