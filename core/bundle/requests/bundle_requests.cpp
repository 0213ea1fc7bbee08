#include "bundle/requests/bundle_requests.h"

#include <array>
#include <functional>
#include <utility>

#include "base/unicode.h"
#include "bundle/backup/backup_package.h"
#include "bundle/collection/collection_package.h"
#include "bundle/package/package_error.h"
#include "bundle/preset/preset_import.h"
#include "bundle/preset/preset_making.h"
#include "bundle/profile/settings_profile.h"
#include "bundle/requests/request_readers.h"
#include "bundle/requests/saved_secrets.h"
#include "bundle/theme/bundle_summary.h"
#include "bundle/theme/theme_package.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/data_folder.h"
#include "model/collection/model_handle.h"
#include "plugin/requests/plugin_requests.h"

namespace tandra::bundle {
namespace {

using Answer = std::expected<json::Value, std::string>;

struct Request {
    BundleCore* core;
    const json::Value& value;
    std::filesystem::path config_root;
};

constexpr std::string_view no_collection = "no collection is open";

json::Value with_ok(json::Value answer) {
    answer.if_object()->insert_or_assign("ok", true);
    return answer;
}

Answer export_scenes(const Request& request) {
    CollectionExportOptions options;
    options.name = optional_text(request.value, "name").value_or("Scenes");
    options.description = optional_text(request.value, "description");
    if (auto preview = optional_text(request.value, "preview")) {
        options.preview = *preview;
    }
    options.forbidden = saved_secrets_for_export(json_object_to_map(request.value, "settings"));
    const std::shared_ptr<const ModelState> state = model_snapshot(*request.core->model);
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    auto written = export_collection_package(*state, *path, options);
    if (!written) {
        return std::unexpected(package_error_text(written.error()));
    }
    return with_ok(collection_export_to_json(*written));
}

Answer import_scenes(const Request& request) {
    CollectionImportOptions options;
    options.collections_folder = optional_text(request.value, "collections_root")
                                     .transform([](std::string text) { return std::filesystem::path(text); })
                                     .value_or(request.config_root / "collections");
    if (auto media = optional_text(request.value, "media_dir")) {
        options.media_folder = *media;
    }
    options.name = optional_text(request.value, "name");
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    auto imported = import_collection_package(*path, options);
    if (!imported) {
        return std::unexpected(package_error_text(imported.error()));
    }
    return with_ok(collection_import_to_json(*imported));
}

Answer inspect(const Request& request) {
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    auto summary = summarize_bundle(*path);
    if (!summary) {
        return std::unexpected(package_error_text(summary.error()));
    }
    json::Value answer = summary_to_json(*summary);
    json::Object& members = *answer.if_object();
    members.insert_or_assign("ok", true);
    if (summary->has_preview) {
        // A preview that cannot be read leaves the answer without a picture, nothing more.
        auto preview = bundle_preview(*path);
        if (preview && *preview) {
            members.insert_or_assign("preview_png", base64_encode(**preview));
        }
    }
    return answer;
}

// An operation whose work is not in this build yet: said plainly, after the request's own checks.
Answer not_built(std::string_view op) {
    return std::unexpected("\"" + std::string(op) + "\" isn't available in this version yet");
}

std::filesystem::path themes_folder(const Request& request) {
    if (auto folder = optional_text(request.value, "themes_dir")) {
        return *folder;
    }
    return request.config_root / "themes";
}

std::vector<std::filesystem::path> path_list(const json::Value& request, std::string_view member) {
    std::vector<std::filesystem::path> paths;
    for (std::string& text : text_list(request, member)) {
        paths.emplace_back(std::move(text));
    }
    return paths;
}

std::optional<std::filesystem::path> optional_path(const json::Value& request, std::string_view member) {
    return optional_text(request, member).transform([](std::string text) { return std::filesystem::path(text); });
}

Answer export_theme(const Request& request) {
    auto theme = required_text(request.value, "theme");
    if (!theme) {
        return std::unexpected(std::move(theme.error()));
    }
    ThemeExport job;
    job.theme = *theme;
    job.preview = optional_path(request.value, "preview");
    job.icon = optional_path(request.value, "icon");
    job.fonts = path_list(request.value, "fonts");
    job.images = path_list(request.value, "images");
    job.licenses = path_list(request.value, "licenses");
    if (const json::Value* based_on = request.value.find("based_on"); based_on && based_on->is_object()) {
        const json::Value* id = based_on->find("id");
        const json::Value* name = based_on->find("name");
        const json::Value* author = based_on->find("author");
        const bool author_fits = author == nullptr || author->is_null() || author->is_string();
        if (id == nullptr || !id->is_string() || name == nullptr || !name->is_string() || !author_fits) {
            return std::unexpected(std::string("based_on is {id, name, author?}"));
        }
        job.based_on = BasedOn{*id->if_string(), *name->if_string(),
                               author != nullptr && author->is_string()
                                   ? std::optional<std::string>(*author->if_string())
                                   : std::nullopt};
    }
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    auto written = export_theme_bundle(job, *path, optional_text(request.value, "description"));
    if (!written) {
        return std::unexpected(package_error_text(written.error()));
    }
    json::Object answer;
    answer.emplace("path", written->path.string());
    answer.emplace("bytes", written->size);
    return with_ok(json::Value(std::move(answer)));
}

Answer install_theme(const Request& request) {
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    auto installed = install_theme_bundle(*path, themes_folder(request));
    if (!installed) {
        return std::unexpected(package_error_text(installed.error()));
    }
    json::Array notes;
    for (std::string& note : installed->notes) {
        notes.emplace_back(std::move(note));
    }
    json::Object answer;
    answer.emplace("id", installed->id);
    answer.emplace("name", installed->name);
    answer.emplace("dir", installed->dir.string());
    answer.emplace("previous", installed->previous ? json::Value(installed->previous->string())
                                                   : json::Value(nullptr));
    answer.emplace("notes", std::move(notes));
    return with_ok(json::Value(std::move(answer)));
}

Answer rollback_theme(const Request& request) {
    const json::Value* id = request.value.find("id");
    const std::string text = id != nullptr && id->is_string() ? *id->if_string() : std::string();
    auto restored = restore_previous_theme(themes_folder(request), text);
    if (!restored) {
        return std::unexpected(package_error_text(restored.error()));
    }
    json::Object answer;
    answer.emplace("ok", *restored);
    return json::Value(std::move(answer));
}

// The plug-in requests' own installation, "reload" (true unless false) included: the version a
// running host has loaded is kept, and that host restarted when "reload" holds.
Answer install_plugin_package(const Request& request) {
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    const json::Value* reload = request.value.find("reload");
    const bool restart = reload == nullptr || reload->if_bool() == nullptr || *reload->if_bool();
    plugin::requests::RequestContext context = plugin::requests::package_install_context();
    json::Value answer = plugin::requests::install_plugin_from_path(*path, restart, context);
    if (const json::Value* error = answer.find("error"); error != nullptr && error->is_string()) {
        return std::unexpected(*error->if_string());
    }
    return answer;
}

Answer export_backup(const Request& request) {
    BackupRequest backup;
    backup.data_folder = request.config_root;
    backup.settings = json_object_to_map(request.value, "settings");
    if (request.core != nullptr && request.core->model != nullptr && !request.core->folder.empty()) {
        // The collection as it is now, unsaved edits included; the model goes on meanwhile.
        backup.open = OpenCollection{request.core->folder, *model_snapshot(*request.core->model)};
    }
    backup.forbidden = saved_secrets_for_export(backup.settings);
    if (const json::Value* layout = request.value.find("layout"); layout != nullptr && !layout->is_null()) {
        backup.layout = *layout;
    }
    backup.extras = json_object_to_map(request.value, "extras");
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    const std::string name = optional_text(request.value, "name").value_or("Tandra Studio backup");
    auto made = make_backup(backup, *path, name);
    if (!made) {
        return std::unexpected(package_error_text(made.error()));
    }
    return with_ok(backup_summary_to_json(*made));
}

Answer restore_backup_request(const Request& request) {
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    auto restored = restore_backup(*path, request.config_root);
    if (!restored) {
        return std::unexpected(package_error_text(restored.error()));
    }
    return with_ok(restore_summary_to_json(*restored));
}

json::Value texts_to_json(const std::vector<std::string>& texts) {
    json::Array out;
    for (const std::string& text : texts) {
        out.emplace_back(text);
    }
    return json::Value(std::move(out));
}

std::vector<json::Value> canvases_of(const Request& request) {
    if (request.core == nullptr || request.core->model == nullptr) {
        return {};
    }
    return profile_canvases(*model_snapshot(*request.core->model));
}

Answer export_profile(const Request& request) {
    const auto settings = json_object_to_map(request.value, "settings");
    CleanedSettings cleaned = clean_profile_settings(settings, profile_prefixes);
    Profile profile;
    profile.canvases = canvases_of(request);
    profile.settings = std::move(cleaned.settings);
    if (const json::Value* layout = request.value.find("layout"); layout != nullptr && !layout->is_null()) {
        profile.layout = layout_without_geometry(*layout);
    }
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    const std::string name = optional_text(request.value, "name").value_or("Settings");
    auto written = write_profile_package(profile, *path, name, optional_text(request.value, "description"),
                                         saved_secrets_for_export(settings));
    if (!written) {
        return std::unexpected(package_error_text(written.error()));
    }
    json::Object answer;
    answer.emplace("path", written->path.string());
    answer.emplace("bytes", written->size);
    answer.emplace("scrubbed", cleaned.scrubbed.size());
    return with_ok(json::Value(std::move(answer)));
}

Answer read_profile_request(const Request& request) {
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    auto incoming = read_profile_bundle(*path);
    if (!incoming) {
        return std::unexpected(package_error_text(incoming.error()));
    }
    Profile current;
    current.canvases = canvases_of(request);
    current.settings = clean_profile_settings(json_object_to_map(request.value, "settings"), profile_prefixes).settings;
    if (const json::Value* layout = request.value.find("layout"); layout != nullptr && !layout->is_null()) {
        current.layout = *layout;
    }
    json::Object answer;
    answer.emplace("changes", texts_to_json(profile_changes(current, *incoming)));
    answer.emplace("profile", profile_to_json(*incoming));
    return with_ok(json::Value(std::move(answer)));
}

Answer export_preset(const Request& request) {
    std::optional<PresetSelection> target;
    for (const auto& [member, kind] : {std::pair{"layer", PresetSelection::Kind::layer},
                                       std::pair{"scene", PresetSelection::Kind::scene},
                                       std::pair{"automation", PresetSelection::Kind::automation}}) {
        if (const std::optional<Uuid> id = request_uuid(request.value, member)) {
            target = PresetSelection{kind, *id};
            break;
        }
    }
    if (!target) {
        return std::unexpected(std::string("say which layer, scene or automation"));
    }
    PresetExportOptions options;
    options.description = optional_text(request.value, "description");
    if (auto preview = optional_text(request.value, "preview")) {
        options.preview = *preview;
    }
    options.forbidden = saved_secrets_for_export(json_object_to_map(request.value, "settings"));
    const std::shared_ptr<const ModelState> state = model_snapshot(*request.core->model);
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    auto written = bundle::export_preset(*state, *target, *path, options);
    if (!written) {
        return std::unexpected(package_error_text(written.error()));
    }
    return with_ok(preset_export_to_json(*written));
}

Answer drop_preset(const Request& request) {
    if (request.core->folder.empty()) {
        return std::unexpected(std::string("this collection isn't saved in a folder"));
    }
    const std::shared_ptr<const ModelState> state = model_snapshot(*request.core->model);
    PresetImportOptions options;
    options.collection_folder = request.core->folder;
    if (auto media = optional_text(request.value, "media_dir")) {
        options.media_folder = *media;
    }
    options.scene = request_uuid(request.value, "scene");
    auto path = required_text(request.value, "path");
    if (!path) {
        return std::unexpected(std::move(path.error()));
    }
    auto dropped = import_preset_package(*path, *state, options);
    if (!dropped) {
        return std::unexpected(package_error_text(dropped.error()));
    }
    const TransactionResult outcome = submit_transaction(
        *request.core->model, Transaction{.label = dropped->label,
                                          .origin = origins::Ui{},
                                          .commands = dropped->commands,
                                          .coalesce = std::nullopt});
    if (const auto* rejected = std::get_if<transaction_results::Rejected>(&outcome)) {
        return std::unexpected("This preset couldn't be added: " + command_error_text(rejected->error));
    }
    if (!std::holds_alternative<transaction_results::Committed>(outcome)) {
        return std::unexpected(std::string("This preset has nothing in it."));
    }
    json::Object answer;
    answer.emplace("kind", std::string(preset_kind_text(dropped->kind)));
    answer.emplace("name", dropped->name);
    answer.emplace("label", dropped->label);
    answer.emplace("root", uuid_text(dropped->root));
    answer.emplace("files", dropped->files);
    answer.emplace("bytes", dropped->bytes);
    answer.emplace("left_out", left_out_to_json(dropped->left_out));
    answer.emplace("notes", texts_to_json(dropped->notes));
    return with_ok(json::Value(std::move(answer)));
}

struct Operation {
    std::string_view op;
    bool needs_core;
    std::function<Answer(const Request&)> run;
};

const std::array<Operation, 13>& operations() {
    static const std::array<Operation, 13> table{{
        {"inspect", false, inspect},
        {"export_scenes", true, export_scenes},
        {"import_scenes", false, import_scenes},
        {"export_preset", true, export_preset},
        {"drop_preset", true, drop_preset},
        {"export_profile", false, export_profile},
        {"read_profile", false, read_profile_request},
        {"export_backup", false, export_backup},
        {"restore_backup", false, restore_backup_request},
        {"export_theme", false, export_theme},
        {"install_theme", false, install_theme},
        {"rollback_theme", false, rollback_theme},
        {"install_plugin", false, install_plugin_package},
    }};
    return table;
}

}  // namespace

std::filesystem::path request_config_root(const json::Value& request) {
    if (auto root = optional_text(request, "config_root")) {
        return *root;
    }
    return data_dir();
}

std::expected<json::Value, std::string> run_bundle_request(BundleCore* core,
                                                           const json::Value& value) {
    const json::Value* op_member = value.is_object() ? value.find("op") : nullptr;
    const std::string* op_text = op_member == nullptr ? nullptr : op_member->if_string();
    const std::string op = op_text == nullptr ? std::string() : *op_text;
    for (const Operation& operation : operations()) {
        if (operation.op != op) {
            continue;
        }
        if (operation.needs_core && core == nullptr) {
            return std::unexpected(std::string(no_collection));
        }
        if (!operation.run) {
            return not_built(op);
        }
        return operation.run(Request{core, value, request_config_root(value)});
    }
    return std::unexpected("unknown request \"" + op + "\"");
}

std::string theme_bundle_text(std::string bytes) {
    auto bundle = read_theme_bundle(std::move(bytes));
    json::Object answer;
    if (!bundle) {
        answer.emplace("error", package_error_text(bundle.error()));
        return json::to_compact_text(json::Value(std::move(answer)));
    }
    json::Array notes;
    for (std::string& note : bundle->notes) {
        notes.emplace_back(std::move(note));
    }
    answer.emplace("ok", true);
    answer.emplace("id", bundle->header.id);
    answer.emplace("name", bundle->header.name);
    answer.emplace("theme_json", bundle->theme_json);
    answer.emplace("notes", std::move(notes));
    if (bundle->icon) {
        answer.emplace("icon_png", base64_encode(*bundle->icon));
    }
    return json::to_compact_text(json::Value(std::move(answer)));
}

std::string bundle_request_text(BundleCore* core, std::string_view request) {
    const auto error_text = [](std::string text) {
        json::Object answer;
        answer.emplace("error", std::move(text));
        return json::to_compact_text(json::Value(std::move(answer)));
    };
    if (!is_valid_utf8(request)) {
        return error_text("bad arguments");
    }
    auto value = json::parse_json_value(request);
    if (!value) {
        return error_text("the request isn't JSON");
    }
    auto answer = run_bundle_request(core, *value);
    if (!answer) {
        return error_text(std::move(answer.error()));
    }
    return json::to_compact_text(*answer);
}

}  // namespace tandra::bundle
