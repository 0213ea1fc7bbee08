#pragma once
// The folder under which browser pages keep their stores (logins, cookies, site data). The front
// end sets it once at start; while none is set, the engines keep nothing on disk of their own.

#include <filesystem>
#include <optional>
#include <string_view>

namespace tandra::web {

// The folder a text names: none for no text, a text that is not UTF-8, and a blank or relative
// path (a folder relative to whatever the current folder happens to be would move with it).
std::optional<std::filesystem::path> web_store_dir_from(std::optional<std::string_view> text);

// Sets or clears the store folder, by `web_store_dir_from`.
void set_web_store_dir(std::optional<std::string_view> text);
// A copy of the store folder; operations take one when they start, so a change reaches only
// later ones.
std::optional<std::filesystem::path> get_web_store_dir();

}  // namespace tandra::web
