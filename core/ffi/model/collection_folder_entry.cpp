// Where a named scene collection lives on disk: <data folder>/collections/<folder name>. The
// front end asks for "default" at start-up and whenever it opens or imports collections.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/unicode.h"
#include "ffi/entry_guard.h"
#include "ffi/model/collection_folder_name.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "model/collection/data_folder.h"

namespace tandra {

std::string collection_folder_name(std::string_view name) {
    std::string folder;
    folder.reserve(name.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(name, pos)) {
        if (is_alphabetic(*c) || is_number(*c) || *c == U'_') {
            append_utf8(folder, *c);
        } else {
            folder += '-';
        }
    }
    // Such a name would stand for the collections folder itself or its parent, never a
    // collection of its own.
    if (folder.empty() || folder == "." || folder == "..") {
        return std::string(default_collection_name);
    }
    return folder;
}

}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_collection_folder(const char* name) {
    return guarded_entry("core_collection_folder", [&]() -> char* {
        std::string_view chosen = default_collection_name;
        if (name != nullptr && is_valid_utf8(name)) {
            chosen = name;
        }
        const std::filesystem::path folder =
            data_dir() / "collections" / collection_folder_name(chosen);
        // The path's own bytes may not be UTF-8 (a folder from the environment).
        const std::string bytes = folder.string();
        std::string text;
        size_t pos = 0;
        while (std::optional<char32_t> c = decode_utf8_at(bytes, pos)) {
            append_utf8(text, *c);
        }
        return reply_to_c_string(text);
    });
}

}  // extern "C"
