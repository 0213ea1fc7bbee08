#include "import-meld/session_file.h"

#include <system_error>

#include "base/file_text.h"
#include "import-meld/session_import.h"
#include "model/collection/collection_file_error.h"
#include "model/collection/collection_storage.h"

namespace tandra::meld {

std::expected<std::string, std::string> read_session_file(const std::filesystem::path& path) {
    std::expected<std::string, RegularFileError> text =
        read_regular_file(path, largest_session_file);
    if (text) {
        return std::move(*text);
    }
    const std::string why = text.error().kind == RegularFileError::Kind::not_regular
                                ? "it isn't a regular file"
                            : text.error().kind == RegularFileError::Kind::too_large
                                ? "it's larger than 64 MiB"
                                : text.error().system_text;
    return std::unexpected("can't read " + path.string() + ": " + why);
}

std::optional<std::string> regular_file_at(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), error)) {
        return std::nullopt;
    }
    return std::string(path);
}

std::string session_name_of(const std::filesystem::path& path) {
    const std::string file = path.filename().string();
    if (file.empty() || file == "." || file == "..") {
        return "Meld session";
    }
    const size_t dot = file.rfind('.');
    const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    return name.empty() ? std::string("Meld session") : name;
}

std::expected<MeldImportDone, std::string> import_meld_session_file(
    const std::filesystem::path& source, const std::filesystem::path& folder) {
    std::expected<std::string, std::string> text = read_session_file(source);
    if (!text) {
        return std::unexpected(std::move(text.error()));
    }
    MeldImportOptions options;
    options.name = session_name_of(source);
    options.fps = 60;
    options.file_check = regular_file_at;
    std::expected<ImportedMeldSession, std::string> imported = import_meld_session(*text, options);
    if (!imported) {
        return std::unexpected(std::move(imported.error()));
    }
    if (std::expected<void, CollectionFileError> written =
            write_collection(folder, imported->collection);
        !written) {
        return std::unexpected(collection_file_error_text(written.error()));
    }
    MeldImportDone done;
    done.name = imported->report.name;
    done.report = meld_import_report_text(imported->report);
    done.attention = meld_attention_counts(imported->report);
    done.summary = meld_import_summary(done.attention);
    return done;
}

}  // namespace tandra::meld
