#include "model/dynamic_folder.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace tandra {
namespace fs = std::filesystem;
namespace {

std::string path_text(const fs::path& path) {
    // Lossy for paths that are not valid Unicode, which is all the map promises.
    return path.string();
}

Error file_error(std::string_view what, const fs::path& path, std::string_view reason) {
    return Error{std::string(what) + " " + path_text(path) + ": " + std::string(reason)};
}

std::optional<std::string> read_whole_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

Result<void> write_whole_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return std::unexpected(file_error("couldn't write", path, "it can't be opened"));
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        return std::unexpected(file_error("couldn't write", path, "the write failed"));
    }
    return {};
}

Result<void> create_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return std::unexpected(file_error("couldn't create the folder", folder, ec.message()));
    }
    return {};
}

// The extension, dot included: none for "name", ".hidden" and "..".
std::pair<std::string, std::string> stem_and_extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name == "..") {
        return {name, ""};
    }
    return {name.substr(0, dot), name.substr(dot)};
}

bool same_folder(const fs::path& a, const fs::path& b) {
    return std::ranges::equal(a, b);
}

}  // namespace

fs::path library_folder(const fs::path& collection_folder, const Uuid& dynamic_id) {
    return collection_folder / "libraries" / uuid_text(dynamic_id);
}

Result<fs::path> import_into_library(const fs::path& collection_folder, const Uuid& dynamic_id,
                                     const fs::path& file) {
    const fs::path folder = library_folder(collection_folder, dynamic_id);
    std::error_code ec;
    if (same_folder(file.parent_path(), folder) && !fs::is_directory(file, ec)) {
        return file;
    }
    if (!file.has_filename()) {
        return fail("not a file");
    }
    const std::optional<std::string> bytes = read_whole_file(file);
    if (!bytes) {
        return std::unexpected(file_error("couldn't read", file, "it can't be opened or read"));
    }
    TRY(create_folder(folder));
    const std::string name = path_text(file.filename());
    const auto [stem, extension] = stem_and_extension(name);
    for (uint64_t n = 1;; ++n) {
        const fs::path candidate =
            folder / (n == 1 ? name : stem + " (" + std::to_string(n) + ")" + extension);
        const std::optional<std::string> existing = read_whole_file(candidate);
        if (!existing) {
            TRY(write_whole_file(candidate, *bytes));
            return candidate;
        }
        if (*existing == *bytes) {
            return candidate;
        }
    }
}

Result<LibraryPathMap> duplicate_library_folder(const fs::path& collection_folder,
                                                const Uuid& from, const Uuid& to) {
    const fs::path source = library_folder(collection_folder, from);
    const fs::path target = library_folder(collection_folder, to);
    std::error_code ec;
    fs::directory_iterator entries(source, ec);
    if (ec) {
        return LibraryPathMap{};
    }
    TRY(create_folder(target));
    LibraryPathMap copied;
    for (; entries != fs::directory_iterator(); entries.increment(ec)) {
        if (ec) {
            break;
        }
        const fs::directory_entry& entry = *entries;
        std::error_code status_ec;
        const fs::file_status status = entry.symlink_status(status_ec);
        if (status_ec || !fs::is_regular_file(status)) {
            continue;
        }
        const fs::path destination = target / entry.path().filename();
        std::error_code copy_ec;
        fs::copy_file(entry.path(), destination, fs::copy_options::overwrite_existing, copy_ec);
        if (copy_ec) {
            return std::unexpected(
                file_error("couldn't copy", entry.path(), copy_ec.message()));
        }
        copied.emplace(path_text(entry.path()), path_text(destination));
    }
    return copied;
}

}  // namespace tandra
