#include "model/collection/loading/load_report.h"

#include <utility>

#include "diagnostics/log_lines/diagnostic_line.h"
#include "answers/replies/log_names.h"
#include "answers/replies/path_json.h"
#include "json/value.h"
#include "json/write.h"

namespace tandra {

std::string path_text(const std::filesystem::path& path) { return path_text_lossy(path); }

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
    LoadedFrom from = LoadedFromPrimary{};
    if (loaded.recovered_from) {
        if (const auto* autosave =
                std::get_if<recovery_sources::Autosave>(&*loaded.recovered_from)) {
            from = LoadedFromAutosave{autosave->path};
        } else {
            from = LoadedFromBackup{};
        }
    }
    // The paths are quoted with their own escapes; the error text, which may quote the file's
    // bytes, is escaped like every other diagnostic text.
    std::string line = "[tandra] collection.json couldn't be read (" +
                       escape_for_log(loaded.corrupt->error) + "); opened from ";
    append_loaded_from_log_name(line, from);
    line += "; the unreadable file is at ";
    append_optional_path_log_name(line, loaded.corrupt->moved_to);
    return line;
}

}  // namespace tandra
