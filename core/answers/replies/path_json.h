#pragma once
// File-system paths in reply values. A path is written as its text only when it is UTF-8: a reply
// that showed a different name than the file's own would send the front end to the wrong file,
// so a path that is not fails the whole value instead.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/record_codecs.h"
#include "json/value.h"

namespace tandra {

inline constexpr std::string_view invalid_utf8_path_message =
    "path contains invalid UTF-8 characters";

// The path's text, or the failure above.
Result<std::string> path_json_text(const std::filesystem::path& path);

// For lines and labels that must show something: bytes that are not UTF-8 become U+FFFD.
std::string path_text_lossy(const std::filesystem::path& path);

}  // namespace tandra

namespace tandra::json {

template <>
struct Codec<std::filesystem::path> {
    template <typename In>
    static Read<void> read(In& in, std::filesystem::path& out) {
        std::string text;
        TRY(Codec<std::string>::read(in, text));
        out = std::filesystem::path(std::move(text));
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const std::filesystem::path& v) {
        std::string text = TRY(path_json_text(v));
        append_string(w.out(), text);
        return {};
    }
    static Result<Value> write_document(DocWriter&, const std::filesystem::path& v) {
        return Value(TRY(path_json_text(v)));
    }
};

}  // namespace tandra::json
