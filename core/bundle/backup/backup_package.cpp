#include "bundle/backup/backup_package.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

#include "bundle/collection/collection_package.h"
#include "bundle/media/media_collector.h"
#include "bundle/media/media_walk.h"
#include "bundle/package/folder_scans.h"
#include "bundle/names/free_names.h"
#include "bundle/names/safe_file_name.h"
#include "bundle/package/entry_name.h"
#include "bundle/package/opened_package.h"
#include "bundle/package/package_writer.h"
#include "bundle/profile/settings_profile.h"
#include "bundle/records/documents/collection_entry.h"
#include "bundle/theme/bundle_summary.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_file_error.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

PackageError backup_message(std::string text) {
    return package_fault(PackageFault::message, std::move(text));
}

bool same_place(const fs::path& a, const fs::path& b) {
    std::error_code first;
    std::error_code second;
    const fs::path ca = fs::canonical(a, first);
    const fs::path cb = fs::canonical(b, second);
    if (!first && !second) {
        return ca == cb;
    }
    return a == b;
}

std::optional<std::string> read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

json::Value object_of(const std::map<std::string, json::Value>& members) {
    json::Object out;
    for (const auto& [key, value] : members) {
        out.emplace(key, value);
    }
    return json::Value(std::move(out));
}

std::map<std::string, json::Value> map_of(const json::Value* value) {
    std::map<std::string, json::Value> out;
    if (const json::Object* object = value == nullptr ? nullptr : value->if_object()) {
        for (const auto& [key, member] : *object) {
            out.emplace(key, member);
        }
    }
    return out;
}

struct CollectionToWrite {
    std::string name;
    json::Value document;
    bool open = false;
};

}  // namespace

std::map<std::string, json::Value> portable_settings(const std::map<std::string, json::Value>& settings) {
    return clean_profile_settings(settings, {}).settings;
}

std::expected<BackupSummary, PackageError> make_backup(const BackupRequest& request, const fs::path& destination,
                                                       const std::string& name) {
    auto writer = PackageWriter::create(destination, PackageType::backup, std::string(collection_app_version));
    if (!writer) {
        return std::unexpected(std::move(writer.error()));
    }
    add_saved_keys(request.forbidden, *writer);

    std::vector<fs::path> folders;
    std::error_code code;
    for (fs::directory_iterator entries(request.data_folder / "collections", code), end; !code && entries != end;
         entries.increment(code)) {
        if (collection_folder_test(entries->path())) {
            folders.push_back(entries->path());
        }
    }
    if (request.open && std::ranges::none_of(folders, [&](const fs::path& f) { return same_place(f, request.open->folder); })) {
        folders.push_back(request.open->folder);
    }
    std::ranges::sort(folders);

    std::vector<CollectionToWrite> collections;
    std::map<std::string, int> names_seen;
    for (const fs::path& folder : folders) {
        const bool open = request.open && same_place(folder, request.open->folder);
        std::string text;
        if (open) {
            auto serialized = serialize_collection(request.open->state);
            if (!serialized) {
                return std::unexpected(backup_message(serialized.error().message));
            }
            text = std::move(*serialized);
        } else {
            const std::string unread = "The collection in " + folder.string() +
                                       " couldn't be read, so the backup wasn't made: ";
            auto bytes = read_text(folder / "collection.json");
            if (!bytes) {
                return std::unexpected(backup_message(unread + package_error_text(io_fault(EIO))));
            }
            auto state = parse_collection(*bytes);
            if (!state) {
                return std::unexpected(backup_message(unread + collection_file_error_text(state.error())));
            }
            auto serialized = serialize_collection(*state);
            if (!serialized) {
                return std::unexpected(backup_message(serialized.error().message));
            }
            text = std::move(*serialized);
        }
        auto document = json::parse_json_value(text);
        if (!document) {
            return std::unexpected(backup_message(document.error().text()));
        }
        std::string base = folder.filename().empty() ? "collection" : safe_file_name(folder.filename().string());
        const int seen = ++names_seen[base];
        collections.push_back({seen == 1 ? base : base + "-" + std::to_string(seen), std::move(*document), open});
    }

    MediaCollector collector(*writer, true);
    for (CollectionToWrite& collection : collections) {
        collector.set_label_prefix(collection.name + ": ");
        if (auto walked = walk_collection_media(collection.document, collector.visitor()); !walked) {
            return std::unexpected(std::move(walked.error()));
        }
    }
    json::Array entries;
    BackupSummary summary;
    for (CollectionToWrite& collection : collections) {
        const std::string entry = "collections/" + collection.name + "/collection.json";
        if (auto added = writer->add_bytes(entry, json::to_pretty_text(collection.document) + "\n"); !added) {
            return std::unexpected(std::move(added.error()));
        }
        entries.emplace_back(json::Object{{"folder", collection.name}, {"file", entry}, {"open", collection.open}});
        summary.collections.push_back(collection.name);
    }
    const fs::path themes = request.data_folder / "themes";
    if (fs::is_directory(themes, code)) {
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(themes, code), end; !code && it != end; it.increment(code)) {
            std::error_code status_code;
            if (it->symlink_status(status_code).type() == fs::file_type::regular) {
                files.push_back(it->path());
            }
        }
        std::ranges::sort(files);
        for (const fs::path& file : files) {
            const std::string entry = "themes/" + fs::relative(file, themes).generic_string();
            if (auto added = writer->add_file(entry, file); !added) {
                return std::unexpected(std::move(added.error()));
            }
            ++summary.themes;
        }
    }
    const fs::path stream_info = request.data_folder / "stream-info.json";
    if (fs::symlink_status(stream_info, code).type() == fs::file_type::regular) {
        if (auto added = writer->add_file("stream-info.json", stream_info); !added) {
            return std::unexpected(std::move(added.error()));
        }
    }
    json::Object backup;
    backup.emplace("collections", std::move(entries));
    backup.emplace("extras", object_of(request.extras));
    backup.emplace("layout", request.layout.value_or(json::Value(nullptr)));
    backup.emplace("schema", "tandra.backup");
    backup.emplace("schema_version", 1);
    backup.emplace("settings", object_of(portable_settings(request.settings)));
    if (auto added = writer->add_bytes("backup.json", json::to_pretty_text(json::Value(std::move(backup))) + "\n");
        !added) {
        return std::unexpected(std::move(added.error()));
    }
    PackageInfo info;
    info.name = name;
    info.left_out = collector.left_out_records();
    info.folders = collector.folders();
    auto written = writer->finish(info);
    if (!written) {
        return std::unexpected(std::move(written.error()));
    }
    summary.path = written->path;
    summary.bytes = written->size;
    summary.media_files = count_media_entries(written->manifest.contents);
    summary.media_bytes = media_entry_bytes(written->manifest.contents);
    summary.left_out = written->manifest.left_out;
    return summary;
}

std::expected<RestoreSummary, PackageError> restore_backup(const fs::path& package_path, const fs::path& data_folder,
                                                           const FreeSpace& free_space) {
    auto package = open_package(package_path, PackageType::backup);
    if (!package) {
        return std::unexpected(std::move(package.error()));
    }
    auto document = read_json_entry(*package, "backup.json");
    if (!document) {
        return std::unexpected(std::move(document.error()));
    }
    const json::Value* schema = document->find("schema");
    if (schema == nullptr || schema->if_string() == nullptr || *schema->if_string() != "tandra.backup") {
        return std::unexpected(backup_message("This isn't a Tandra backup."));
    }
    if (const json::Value* version = document->find("schema_version")) {
        if (const uint64_t* number = std::get_if<uint64_t>(&version->data); number && *number > 1) {
            PackageError error = package_fault(PackageFault::too_new, "a newer Tandra Studio");
            error.format = static_cast<uint32_t>(std::min<uint64_t>(*number, UINT32_MAX));
            return std::unexpected(std::move(error));
        }
    }
    std::vector<CollectionEntry> entries;
    if (document->find("collections") != nullptr) {
        auto read = read_collection_entries(*document->find("collections"));
        if (!read) {
            return std::unexpected(backup_message(read.error().text()));
        }
        entries = std::move(*read);
    }
    // The restore writes every listed file but its own description: a disk without room for them
    // is told so before anything is read whole or written.
    if (auto room = check_unpack_room(*package, "backup.json", data_folder, free_space,
                                      "restore this backup");
        !room) {
        return std::unexpected(std::move(room.error()));
    }
    if (auto whole = check_all_listed(*package); !whole) {
        return std::unexpected(std::move(whole.error()));
    }
    const fs::path collections_folder = data_folder / "collections";
    std::error_code code;
    fs::create_directories(collections_folder, code);
    if (code) {
        return std::unexpected(io_fault(code.value()));
    }
    RestoreSummary summary;
    const json::Value* layout = document->find("layout");
    summary.layout = layout == nullptr ? json::Value(nullptr) : *layout;
    summary.extras = object_of(map_of(document->find("extras")));
    summary.settings = object_of(portable_settings(map_of(document->find("settings"))));
    summary.left_out = package->manifest.left_out;

    std::vector<fs::path> made_folders;
    std::vector<fs::path> written_files;
    const auto fail = [&](PackageError error) -> std::expected<RestoreSummary, PackageError> {
        std::error_code ignored;
        for (auto it = written_files.rbegin(); it != written_files.rend(); ++it) {
            fs::remove(*it, ignored);
        }
        for (auto it = made_folders.rbegin(); it != made_folders.rend(); ++it) {
            fs::remove_all(*it, ignored);
        }
        return std::unexpected(std::move(error));
    };
    for (const CollectionEntry& entry : entries) {
        if (auto named = check_package_entry_name(entry.file); !named) {
            return fail(std::move(named.error()));
        }
        auto value = read_json_entry(*package, entry.file);
        if (!value) {
            return fail(std::move(value.error()));
        }
        const std::string wanted = safe_file_name(entry.folder);
        const fs::path target = free_path_in_folder(collections_folder, wanted);
        if (target.filename().string() != entry.folder) {
            summary.notes.push_back("\"" + entry.folder + "\" was already here, so the backup's copy is \"" +
                                    target.filename().string() + "\"");
        }
        auto unpacked = unpack_collection(*package, std::move(*value), target, target / "media", true);
        if (!unpacked) {
            return fail(std::move(unpacked.error()));
        }
        made_folders.push_back(target);
        summary.notes.insert(summary.notes.end(), unpacked->notes.begin(), unpacked->notes.end());
        summary.files += unpacked->files;
        summary.bytes += unpacked->bytes;
        if (entry.open) {
            summary.open = target;
        }
        summary.collections.emplace_back(entry.folder, target);
    }
    for (const Entry& entry : package->manifest.contents) {
        fs::path target;
        const bool theme = entry.path.starts_with("themes/");
        if (theme) {
            target = data_folder / "themes" / entry.path.substr(7);
        } else if (entry.path == "stream-info.json") {
            target = data_folder / "stream-info.json";
        } else {
            continue;
        }
        if (name_is_taken(target)) {
            summary.notes.push_back(entry.path + " was already here and was kept as it is");
            continue;
        }
        fs::create_directories(target.parent_path(), code);
        if (code) {
            return fail(io_fault(code.value()));
        }
        if (auto written = unpack_entry(*package, entry.path, target); !written) {
            return fail(std::move(written.error()));
        }
        written_files.push_back(target);
        summary.themes += theme ? 1 : 0;
    }
    return summary;
}

json::Value backup_summary_to_json(const BackupSummary& summary) {
    json::Array collections;
    for (const std::string& name : summary.collections) {
        collections.emplace_back(name);
    }
    json::Object out;
    out.emplace("path", summary.path.string());
    out.emplace("bytes", summary.bytes);
    out.emplace("collections", std::move(collections));
    out.emplace("themes", summary.themes);
    out.emplace("media_files", summary.media_files);
    out.emplace("media_bytes", summary.media_bytes);
    out.emplace("left_out", left_out_to_json(summary.left_out));
    return json::Value(std::move(out));
}

json::Value restore_summary_to_json(const RestoreSummary& summary) {
    json::Array collections;
    for (const auto& [folder, target] : summary.collections) {
        collections.emplace_back(json::Array{json::Value(folder), json::Value(target.string())});
    }
    json::Array notes;
    for (const std::string& note : summary.notes) {
        notes.emplace_back(note);
    }
    json::Object out;
    out.emplace("collections", std::move(collections));
    out.emplace("open", summary.open ? json::Value(summary.open->string()) : json::Value(nullptr));
    out.emplace("themes", summary.themes);
    out.emplace("settings", summary.settings);
    out.emplace("layout", summary.layout);
    out.emplace("extras", summary.extras);
    out.emplace("files", summary.files);
    out.emplace("bytes", summary.bytes);
    out.emplace("left_out", left_out_to_json(summary.left_out));
    out.emplace("notes", std::move(notes));
    return json::Value(std::move(out));
}

}  // namespace tandra::bundle
