#pragma once
// Which stored browser profile "Clear saved logins" may remove: one named by a source id, and
// only by that id's canonical text. Any other text ("../", a path, a name) names no profile, so
// a caller can never point the removal outside the profiles folder.

#include <optional>
#include <string>
#include <string_view>

namespace tandra {

// The canonical lower-case hyphenated id, or none when the text is no UUID.
std::optional<std::string> browser_profile_name(std::string_view source_id_text);

// Whether a page address, made an address the way browser sources make one (a drive, network or
// absolute path becomes a "file://" address with forward slashes; other texts are trimmed), is a
// local file.
bool page_address_is_local_file(std::string_view address);

}  // namespace tandra
