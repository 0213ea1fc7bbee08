#include "model/dynamic/dynamic_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// A file a stranger named, open for reading: only a regular file, opened without waiting (a
// named pipe would hold the caller until a writer came), and read no further than the size it
// had when opened (a file that grows while read is refused).
struct RegularFile {
    int fd = -1;
    uint64_t size = 0;
    RegularFile() = default;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

Result<void> open_regular(const fs::path& path, RegularFile& file) {
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0) {
        return std::unexpected(file_error("couldn't read", path, "it can't be opened or read"));
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::unexpected(file_error("couldn't read", path, "it isn't a regular file"));
    }
    // A regular file never blocks; reads are plain from here on.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return std::unexpected(file_error("couldn't read", path, "it can't be opened or read"));
    }
    file.size = static_cast<uint64_t>(info.st_size);
    return {};
}

// Copies `in` into the new file `to` in pieces, so a long clip never sits in memory whole. The
// first failed write ends the copy.
Result<void> copy_streaming(const RegularFile& in, const fs::path& from, const fs::path& to) {
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        return std::unexpected(file_error("couldn't write", to, "it can't be opened"));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{out};
    std::vector<char> buffer(1 << 16);
    uint64_t copied = 0;
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::unexpected(file_error("couldn't read", from, "it can't be opened or read"));
        }
        if (got == 0) {
            break;
        }
        copied += static_cast<uint64_t>(got);
        if (copied > in.size) {
            return std::unexpected(file_error("couldn't read", from, "it grew while it was copied"));
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t wrote = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote < 0) {
                return std::unexpected(
                    file_error("couldn't write", to, std::generic_category().message(errno)));
            }
            done += wrote;
        }
    }
    if (::fsync(out) != 0) {
        return std::unexpected(file_error("couldn't write", to, std::generic_category().message(errno)));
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
    RegularFile in;
    TRY(open_regular(file, in));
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
