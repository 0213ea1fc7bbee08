#include "bundle/collection/collection_package.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "base/unicode.h"
#include "bundle/media/media_collector.h"
#include "bundle/media/media_restorer.h"
#include "bundle/media/media_walk.h"
#include "bundle/names/free_names.h"
#include "bundle/names/kind_names.h"
#include "bundle/package/package_writer.h"
#include "bundle/theme/bundle_summary.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_file_error.h"
#include "model/collection/collection_storage.h"

namespace tandra::bundle {
namespace {

PackageError message(std::string text) {
    return package_fault(PackageFault::message, std::move(text));
}

json::Array* array_member(json::Value& value, std::string_view key) {
    json::Object* members = value.if_object();
    if (members == nullptr) {
        return nullptr;
    }
    const auto found = members->find(key);
    return found == members->end() ? nullptr : found->second.if_array();
}

// A screenshot step's folder is a place on this computer: the package leaves it out. Only the
// steps of a rule itself, not those nested in another step.
void drop_screenshot_folders(json::Value& document) {
    json::Array* rules = array_member(document, "rules");
    if (rules == nullptr) {
        return;
    }
    for (json::Value& rule : *rules) {
        json::Array* steps = array_member(rule, "steps");
        if (steps == nullptr) {
            continue;
        }
        for (json::Value& step : *steps) {
            const json::Value* kind = step.find("kind");
            if (kind != nullptr && kind->if_string() != nullptr && *kind->if_string() == "screenshot") {
                step.if_object()->erase(std::string("folder"));
            }
        }
    }
}

// Fills a collection folder this call made and holds alone: the media, then the collection
// file. On failure it takes back the media it wrote and the folder.
std::expected<UnpackedCollection, PackageError> fill_collection_folder(
    OpenedPackage& package, json::Value document, const std::filesystem::path& folder,
    const std::filesystem::path& media_folder, bool keep_outside) {
    MediaRestorer restorer(package, media_folder, folder, keep_outside);
    const auto fail = [&](PackageError error) -> std::expected<UnpackedCollection, PackageError> {
        restorer.undo_restore();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return std::unexpected(std::move(error));
    };
    if (auto walked = walk_collection_media(document, restorer.visitor()); !walked) {
        return fail(std::move(walked.error()));
    }
    auto state = parse_collection(json::to_compact_text(document));
    if (!state) {
        if (const auto* newer = std::get_if<collection_file_errors::Newer>(&state.error())) {
            PackageError error = package_fault(PackageFault::too_new, "a newer Tandra Studio");
            error.format = newer->schema_version;
            return fail(std::move(error));
        }
        return fail(message("The collection inside couldn't be read: " +
                            collection_file_error_text(state.error())));
    }
    if (auto saved = write_collection(folder, *state); !saved) {
        return fail(message(collection_file_error_text(saved.error())));
    }
    UnpackedCollection unpacked{std::move(*state), restorer.files_written(),
                                restorer.bytes_written(), restorer.warnings()};
    return unpacked;
}

}  // namespace

uint64_t unowned_sources(const ModelState& state) {
    uint64_t count = 0;
    for (const auto& [id, source] : state.sources) {
        if (!source->owner) {
            ++count;
        }
    }
    return count;
}

std::expected<CollectionExport, PackageError> export_collection_package(
    const ModelState& state, const std::filesystem::path& destination,
    const CollectionExportOptions& options) {
    auto text = serialize_collection(state);
    if (!text) {
        return std::unexpected(message(text.error().message));
    }
    auto document = json::parse_json_value(*text);
    if (!document) {
        return std::unexpected(message(document.error().text()));
    }
    drop_screenshot_folders(*document);
    auto writer = PackageWriter::create(destination, PackageType::scenes,
                                        std::string(collection_app_version));
    if (!writer) {
        return std::unexpected(std::move(writer.error()));
    }
    add_saved_keys(options.forbidden, *writer);
    MediaCollector collector(*writer, false);
    if (auto walked = walk_collection_media(*document, collector.visitor()); !walked) {
        return std::unexpected(std::move(walked.error()));
    }
    if (auto added = writer->add_bytes("collection.json", json::to_pretty_text(*document) + "\n");
        !added) {
        return std::unexpected(std::move(added.error()));
    }
    if (options.preview) {
        if (auto added = writer->add_file("preview.png", *options.preview); !added) {
            return std::unexpected(std::move(added.error()));
        }
    }
    PackageInfo info;
    info.name = options.name;
    info.description = options.description;
    info.left_out = collector.left_out_records();
    info.folders = collector.folders();
    auto written = writer->finish(info);
    if (!written) {
        return std::unexpected(std::move(written.error()));
    }
    CollectionExport result;
    result.path = written->path;
    result.bytes = written->size;
    result.scenes = state.scenes.size();
    result.sources = unowned_sources(state);
    result.media_files = count_media_entries(written->manifest.contents);
    result.media_bytes = media_entry_bytes(written->manifest.contents);
    result.left_out = written->manifest.left_out;
    return result;
}

std::expected<UnpackedCollection, PackageError> unpack_collection(
    OpenedPackage& package, json::Value document, const std::filesystem::path& folder,
    const std::filesystem::path& media_folder, bool keep_outside) {
    // Made at once and kept: a folder that exists, or one made beside this call at the same
    // moment, is refused rather than filled.
    std::error_code code;
    if (folder.has_parent_path()) {
        std::filesystem::create_directories(folder.parent_path(), code);
        if (code) {
            return std::unexpected(io_fault(code.value()));
        }
    }
    if (::mkdir(folder.c_str(), 0755) != 0) {
        return std::unexpected(errno == EEXIST ? package_fault(PackageFault::exists, folder.string())
                                               : io_fault(errno));
    }
    return fill_collection_folder(package, std::move(document), folder, media_folder, keep_outside);
}

std::expected<CollectionImport, PackageError> import_collection_package(
    const std::filesystem::path& package_path, const CollectionImportOptions& options) {
    auto package = open_package(package_path, PackageType::scenes);
    if (!package) {
        return std::unexpected(std::move(package.error()));
    }
    auto document = read_json_entry(*package, "collection.json");
    if (!document) {
        return std::unexpected(std::move(document.error()));
    }
    std::string wanted = package->manifest.name;
    if (options.name && !trim_white_space(*options.name).empty()) {
        wanted = *options.name;
    }
    std::error_code code;
    std::filesystem::create_directories(options.collections_folder, code);
    if (code) {
        return std::unexpected(io_fault(code.value()));
    }
    // Every listed file may be written, the collection file included.
    if (auto room = check_unpack_room(*package, "", options.collections_folder, options.free_space,
                                      "import this collection");
        !room) {
        return std::unexpected(std::move(room.error()));
    }
    // The folder is claimed with mkdir and kept, so an import running beside this one gets the
    // next number, and only this import fills it or, when it fails, removes it.
    auto made = create_free_folder(options.collections_folder, folder_slug(wanted));
    if (!made) {
        return std::unexpected(io_fault(made.error()));
    }
    const std::filesystem::path folder = *made;
    const std::filesystem::path media = options.media_folder.value_or(folder / "media");
    auto unpacked = fill_collection_folder(*package, std::move(*document), folder, media, false);
    if (!unpacked) {
        return std::unexpected(std::move(unpacked.error()));
    }
    CollectionImport result;
    result.dir = folder;
    result.name = folder.filename().empty() ? wanted : folder.filename().string();
    result.scenes = unpacked->state.scenes.size();
    result.sources = unowned_sources(unpacked->state);
    result.files = unpacked->files;
    result.bytes = unpacked->bytes;
    result.media_dir = media;
    result.left_out = package->manifest.left_out;
    result.notes = std::move(unpacked->notes);
    result.upgraded_from = package->upgraded_from;
    result.signature = package->signature;
    return result;
}

json::Value left_out_to_json(const std::vector<LeftOut>& left_out) {
    auto value = json::to_document(left_out);
    return value ? std::move(*value) : json::Value(json::Array{});
}

namespace {

json::Value texts_to_json(const std::vector<std::string>& texts) {
    json::Array out;
    for (const std::string& text : texts) {
        out.emplace_back(text);
    }
    return json::Value(std::move(out));
}

}  // namespace

json::Value collection_export_to_json(const CollectionExport& result) {
    json::Object out;
    out.emplace("path", result.path.string());
    out.emplace("bytes", result.bytes);
    out.emplace("scenes", result.scenes);
    out.emplace("sources", result.sources);
    out.emplace("media_files", result.media_files);
    out.emplace("media_bytes", result.media_bytes);
    out.emplace("left_out", left_out_to_json(result.left_out));
    return json::Value(std::move(out));
}

json::Value collection_import_to_json(const CollectionImport& result) {
    json::Object out;
    out.emplace("dir", result.dir.string());
    out.emplace("name", result.name);
    out.emplace("scenes", result.scenes);
    out.emplace("sources", result.sources);
    out.emplace("files", result.files);
    out.emplace("bytes", result.bytes);
    out.emplace("media_dir", result.media_dir.string());
    out.emplace("left_out", left_out_to_json(result.left_out));
    out.emplace("notes", texts_to_json(result.notes));
    out.emplace("upgraded_from",
                result.upgraded_from ? json::Value(*result.upgraded_from) : json::Value(nullptr));
    out.emplace("signature", signature_to_json(result.signature));
    return json::Value(std::move(out));
}

}  // namespace tandra::bundle
