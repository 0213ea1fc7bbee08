#include "import-obs/collection_import_file.h"

#include <fmt/format.h>
#include <system_error>

#include "base/file_text.h"
#include "import-obs/collection_import.h"
#include "model/collection/collection_file_error.h"
#include "model/collection/collection_storage.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

std::string cant_read(const std::filesystem::path& path, std::string_view reason) {
    return fmt::format("can't read {}: {}", path.string(), reason);
}

}  // namespace

std::expected<std::string, std::string> read_obs_collection_file(
    const std::filesystem::path& path) {
    std::expected<std::string, RegularFileError> text =
        read_regular_file(path, largest_obs_collection_file);
    if (text) {
        return std::move(*text);
    }
    switch (text.error().kind) {
        case RegularFileError::Kind::not_regular:
            return std::unexpected(cant_read(path, "not a file"));
        case RegularFileError::Kind::too_large:
            return std::unexpected(cant_read(
                path, fmt::format("larger than {} MiB, too large for a scene collection",
                                  largest_obs_collection_file >> 20)));
        case RegularFileError::Kind::system:
            break;
    }
    return std::unexpected(cant_read(path, text.error().system_text));
}

std::optional<std::string> locate_regular_file(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), error)) {
        return std::nullopt;
    }
    return std::string(path);
}

std::expected<ObsImportDone, std::string> import_obs_collection_file(
    const std::filesystem::path& source, const std::filesystem::path& folder) {
    std::expected<std::string, std::string> text = read_obs_collection_file(source);
    if (!text) {
        return std::unexpected(std::move(text.error()));
    }
    ImportOptions options;
    options.locate_file = locate_regular_file;
    options.frame_rate = 60;
    options.file_name = source.stem().string();
    std::expected<ImportedCollection, std::string> imported = import_obs_collection(*text, options);
    if (!imported) {
        return std::unexpected(std::move(imported.error()));
    }
    std::optional<std::string> rate_line;
    std::optional<ObsReplayAnswer> replay;
    if (const std::optional<std::filesystem::path> profile = find_obs_profile_ini(source)) {
        // An unreadable profile is no failure: the import goes on without its settings.
        if (std::expected<std::string, std::string> ini = read_obs_collection_file(*profile)) {
            rate_line = apply_obs_profile(imported->collection, *ini);
            if (std::optional<ObsReplaySettings> settings = read_obs_replay_settings(*ini)) {
                replay = replay_answer(*settings);
            }
        }
    }
    if (std::expected<void, CollectionFileError> written =
            write_collection(folder, imported->collection);
        !written) {
        return std::unexpected(collection_file_error_text(written.error()));
    }
    ObsImportDone done;
    done.name = imported->report.name;
    done.report = write_import_report(imported->report);
    if (rate_line) {
        done.report += *rate_line + "\n";
    }
    done.replay = std::move(replay);
    done.lock_volumes = !imported->report.locked_volumes.empty();
    done.attention = obs_attention(imported->report);
    done.summary = summarize_obs_import(done.attention);
    return done;
}

std::optional<std::string> apply_obs_profile(ModelState& state, std::string_view basic_ini) {
    state.obs_replay_allowed = obs_replay_enabled(basic_ini);
    const std::optional<ObsFrameRate> rate = read_obs_frame_rate(basic_ini);
    const Canvas* canvas = main_canvas(state);
    if (!rate || canvas == nullptr) {
        return std::nullopt;
    }
    const std::string text = frame_rate_text(*rate);
    const Uuid canvas_id = canvas->id;
    const uint32_t kept = canvas->fps.num / std::max<uint32_t>(canvas->fps.den, 1);
    EditHistory history;
    Transaction transaction{"Frame rate from OBS", origins::Import{},
                            {commands::SetCanvasFps{canvas_id, Rational{rate->num, rate->den}}},
                            std::nullopt};
    const TransactionResult result = apply_transaction(state, history, std::move(transaction));
    if (std::holds_alternative<transaction_results::Rejected>(result)) {
        return fmt::format("Frame rate: OBS ran at {} fps, which Studio can't; the canvas stays at "
                           "{} fps (Settings \u203a Video \u203a Frame rate).",
                           text, kept);
    }
    return fmt::format("Frame rate (from the OBS profile): {} fps.", text);
}

}  // namespace tandra
