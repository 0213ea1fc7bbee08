#pragma once
// How chosen texts and running programs are compared by name: the application key of a name,
// desktop ids, and the program a shortcut names when its file cannot be read.

#include <string>
#include <string_view>

namespace tandra::audio {

// The last path part, trimmed and lower-cased, without a ".exe" after more than three bytes:
// "C:\\Apps\\Foo.EXE ", "foo.exe" and "Foo" all give "foo".
std::string application_key(std::string_view name);
// The last path part, trimmed, as written.
std::string application_display_name(std::string_view name);

// Longer than ".desktop" and ending in it, in any ASCII case.
bool is_desktop_id(std::string_view text);
// "firefox" for "/usr/share/applications/firefox.desktop"; a Faugus launcher prefix is dropped.
std::string shortcut_program_name(std::string_view shortcut);
// Both name the same program: equal, non-empty application keys.
bool same_program(std::string_view a, std::string_view b);

}  // namespace tandra::audio
