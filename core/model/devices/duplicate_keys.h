#pragma once
// The texts the duplicate finder compares sources by: what a source captures or plays, the base
// of its name once copy markers and numbers are gone, and one comparable text per setting.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"

namespace tandra {

// What the source captures or plays, as one text made from its type's content settings (the
// device, window, display, sender, file, files, folder, address or mirrored source, else the
// file, address, window or device kept from an OBS import; an NDI receiver adds its audio
// channels and bandwidth); none for a source that shows nothing identifiable, such as a text or
// a colour. Two sources of one type with equal texts show the same thing. Captures use their capture identity, so this agrees with the same-capture
// checks; paths and addresses compare as `value_compare_key` does.
std::optional<std::string> source_content_key(const Source& source);

// The name trimmed and lower-cased, then, until nothing more changes: a trailing " copy",
// "-copy" or "_copy" cut with the white space before it, a trailing "(number)" cut, and trailing
// digits cut with the run of spaces, "#", "-" and "_" before them (digits right after a letter
// stay). "Title copy", "Title (2)" and "title #3" all give "title".
std::string base_name_key(std::string_view name);

// Text, path and url values: the text lower-cased with backslashes taken as slashes, so that
// "C:\Clips\A.mp4" and "c:/clips/a.mp4" agree; any other value: its JSON text.
std::optional<std::string> value_compare_key(const Value* value);

// Whether some member's `value_compare_key` of the property differs from the first member's.
bool setting_differs(std::span<const Source* const> members, std::string_view name);

}  // namespace tandra
