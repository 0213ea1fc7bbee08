#include "ffi/load_report.h"

#include <utility>

#include "base/base.h"
#include "json/json.h"

namespace tandra {
namespace {

std::string quoted(const std::filesystem::path& path) { return "\"" + path_text(path) + "\""; }

}  // namespace

std::string path_text(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    if (is_valid_utf8(bytes)) {
        return bytes;
    }
    std::string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(bytes, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

std::string load_report_json(const LoadedCollection& loaded) {
    json::Object report;
    if (!loaded.recovered_from) {
        report.emplace("from", "primary");
    } else if (const auto* autosave =
                   std::get_if<recovery_sources::Autosave>(&*loaded.recovered_from)) {
        report.emplace("from", "autosave");
        report.emplace("path", path_text(autosave->path));
    } else {
        report.emplace("from", "backup");
    }
    if (loaded.corrupt) {
        json::Object recovered;
        recovered.emplace("corrupt_copy", loaded.corrupt->moved_to
                                              ? json::Value(path_text(*loaded.corrupt->moved_to))
                                              : json::Value(nullptr));
        recovered.emplace("error", loaded.corrupt->error);
        report.emplace("recovered", std::move(recovered));
    }
    if (!loaded.repairs.empty()) {
        json::Array repairs;
        for (const std::string& line : loaded.repairs) {
            repairs.emplace_back(line);
        }
        report.emplace("repairs", std::move(repairs));
    }
    return json::to_compact_text(json::Value(std::move(report)));
}

std::optional<std::string> recovery_line(const LoadedCollection& loaded) {
    if (!loaded.corrupt) {
        return std::nullopt;
    }
    std::string source = "Primary";
    if (loaded.recovered_from) {
        if (const auto* autosave =
                std::get_if<recovery_sources::Autosave>(&*loaded.recovered_from)) {
            source = "Autosave(" + quoted(autosave->path) + ")";
        } else {
            source = "Backup";
        }
    }
    std::string place =
        loaded.corrupt->moved_to ? "Some(" + quoted(*loaded.corrupt->moved_to) + ")" : "None";
    return "[tandra] collection.json couldn't be read (" + loaded.corrupt->error +
           "); opened from " + source + "; the unreadable file is at " + place;
}

}  // namespace tandra
