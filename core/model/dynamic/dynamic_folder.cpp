#include "model/dynamic/dynamic_folder.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "model/records/values/new_id.h"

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

// Copies `from` into the new file `to` in pieces, so a long clip never sits in memory whole.
Result<void> copy_streaming(std::ifstream& in, const fs::path& from, const fs::path& to) {
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out) {
        return std::unexpected(file_error("couldn't write", to, "it can't be opened"));
    }
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.write(buffer.data(), in.gcount());
    }
    if (in.bad()) {
        return std::unexpected(file_error("couldn't read", from, "it can't be opened or read"));
    }
    out.flush();
    if (!out) {
        return std::unexpected(file_error("couldn't write", to, "the write failed"));
    }
    return {};
}

// Whether two files hold the same bytes; a file that can't be read matches nothing.
bool same_bytes(const fs::path& a, const fs::path& b) {
    std::error_code ec_a;
    std::error_code ec_b;
    if (fs::file_size(a, ec_a) != fs::file_size(b, ec_b) || ec_a || ec_b) {
        return false;
    }
    std::ifstream x(a, std::ios::binary);
    std::ifstream y(b, std::ios::binary);
    if (!x || !y) {
        return false;
    }
    std::vector<char> p(1 << 16);
    std::vector<char> q(1 << 16);
    while (x && y) {
        x.read(p.data(), static_cast<std::streamsize>(p.size()));
        y.read(q.data(), static_cast<std::streamsize>(q.size()));
        if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) {
            return false;
        }
    }
    return !x.bad() && !y.bad() && x.eof() && y.eof();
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
    std::error_code kind_ec;
    std::ifstream in(file, std::ios::binary);
    if (!in || fs::is_directory(file, kind_ec)) {
        return std::unexpected(file_error("couldn't read", file, "it can't be opened or read"));
    }
    TRY(create_folder(folder));
    // The copy lands beside its final place under a name no member uses, and only then takes a
    // free name: a failed copy leaves nothing half-written under a member's name.
    const fs::path incoming = folder / (".import-" + uuid_text(new_id()) + ".part");
    if (auto copied = copy_streaming(in, file, incoming); !copied) {
        std::error_code ignored;
        fs::remove(incoming, ignored);
        return std::unexpected(std::move(copied).error());
    }
    const std::string name = path_text(file.filename());
    const auto [stem, extension] = stem_and_extension(name);
    for (uint64_t n = 1;; ++n) {
        const fs::path candidate =
            folder / (n == 1 ? name : stem + " (" + std::to_string(n) + ")" + extension);
        std::error_code status_ec;
        const fs::file_status status = fs::symlink_status(candidate, status_ec);
        if (status.type() == fs::file_type::not_found) {
            std::error_code rename_ec;
            fs::rename(incoming, candidate, rename_ec);
            if (rename_ec) {
                std::error_code ignored;
                fs::remove(incoming, ignored);
                return std::unexpected(file_error("couldn't write", candidate, rename_ec.message()));
            }
            return candidate;
        }
        // A name that is taken is never written over, even by a file that can't be read.
        if (!status_ec && fs::is_regular_file(status) && same_bytes(candidate, incoming)) {
            std::error_code ignored;
            fs::remove(incoming, ignored);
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
