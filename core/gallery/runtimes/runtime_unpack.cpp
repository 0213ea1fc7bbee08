#include "base/ascii.h"
#include "gallery/runtimes/runtime_unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "bundle/package/entry_name.h"
#include "bundle/records/hardware/runtime_downloads.h"

namespace tandra {
namespace {

constexpr size_t copy_chunk = 262144;
constexpr size_t gzip_read_chunk = 32768;

std::string system_text(int error) {
    return std::error_code(error, std::generic_category()).message();
}

std::string package_label(const bundle::Package& package) {
    return package.name + " " + package.version;
}

GalleryError unsafe(std::string text) {
    return GalleryUnsafePackage{std::move(text)};
}

GalleryError outside(const bundle::Package& package, std::string_view name) {
    return unsafe(package_label(package) + " has an entry \"" + bundle::escape_entry_name(name) +
                  "\" that points outside the folder");
}

std::string archive_text(archive* reader) {
    const char* text = archive_error_string(reader);
    return text != nullptr ? text : "the archive can't be read";
}

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
};

// Opens (making when missing) every folder of `folders` below `base`, never following a link.
std::expected<Fd, GalleryError> open_folders(int base, std::string_view folders) {
    Fd current(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    if (current.fd < 0) {
        return std::unexpected(runtime_save_error(system_text(errno)));
    }
    while (!folders.empty()) {
        const size_t slash = folders.find('/');
        const std::string part(folders.substr(0, slash));
        folders = slash == std::string_view::npos ? std::string_view() : folders.substr(slash + 1);
        if (::mkdirat(current.fd, part.c_str(), 0755) != 0 && errno != EEXIST) {
            return std::unexpected(runtime_save_error(system_text(errno)));
        }
        Fd next(
            ::openat(current.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0) {
            return std::unexpected(runtime_save_error(system_text(errno)));
        }
        current = std::move(next);
    }
    return current;
}

class Unpacker {
  public:
    Unpacker(const bundle::Package& package, RuntimeUnpacking& unpacking,
             const std::atomic<bool>& cancelled, int staging)
        : package_(package), unpacking_(unpacking), cancelled_(cancelled), staging_(staging) {}

    // Copies the entry's data to the destination, a new file under the staging folder.
    std::expected<void, GalleryError> copy(archive* reader, const std::string& destination) {
        const size_t slash = destination.rfind('/');
        auto folder = open_folders(staging_, slash == std::string::npos
                                                 ? std::string_view()
                                                 : std::string_view(destination).substr(0, slash));
        if (!folder) {
            return std::unexpected(std::move(folder.error()));
        }
        const std::string name =
            slash == std::string::npos ? destination : destination.substr(slash + 1);
        Fd out(::openat(folder->fd, name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (out.fd < 0) {
            return std::unexpected(runtime_save_error(system_text(errno)));
        }
        uint64_t written = 0;
        std::vector<char> buffer(copy_chunk);
        for (;;) {
            if (cancelled_.load()) {
                return std::unexpected(GalleryCancelled{});
            }
            const la_ssize_t n = archive_read_data(reader, buffer.data(), buffer.size());
            if (n < 0) {
                return std::unexpected(
                    unsafe(destination + " couldn't be unpacked: " + archive_text(reader)));
            }
            if (n == 0) {
                break;
            }
            unpacking_.unpacked += static_cast<uint64_t>(n);
            if (unpacking_.unpacked > unpacking_.budget) {
                return std::unexpected(unsafe("it unpacks to more than the " +
                                              byte_size_text(unpacking_.budget) +
                                              " the plugin declares"));
            }
            for (la_ssize_t at = 0; at < n;) {
                const ssize_t put =
                    ::write(out.fd, buffer.data() + at, static_cast<size_t>(n - at));
                if (put < 0) {
                    if (errno == EINTR) {
                        continue;
                    }
                    return std::unexpected(runtime_save_error(system_text(errno)));
                }
                at += put;
            }
            written += static_cast<uint64_t>(n);
        }
        if (::fsync(out.fd) != 0) {
            return std::unexpected(runtime_save_error(system_text(errno)));
        }
        unpacking_.files.push_back(UnpackedFile{destination, written});
        return {};
    }

    const bundle::Package& package_;
    RuntimeUnpacking& unpacking_;
    const std::atomic<bool>& cancelled_;
    int staging_;
};

// The tar reader stops at the archive's end marker and never reaches the gzip trailer, so the
// whole gzip stream (every member's checksum and length) is read through once before anything is
// unpacked. The reader's message, or none.
std::optional<std::string> gzip_stream_fault(const std::filesystem::path& file) {
    gzFile in = gzopen(file.c_str(), "rb");
    if (in == nullptr) {
        return std::string("the gzip stream can't be opened");
    }
    gzbuffer(in, static_cast<unsigned>(gzip_read_chunk));
    std::vector<char> buffer(copy_chunk);
    std::optional<std::string> fault;
    for (;;) {
        const int n = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n > 0) {
            continue;
        }
        if (n < 0) {
            int code = 0;
            const char* text = gzerror(in, &code);
            fault = text != nullptr && *text != '\0' ? text : "the gzip stream is damaged";
        } else {
            int code = 0;
            gzerror(in, &code);
            if (code != Z_OK && code != Z_BUF_ERROR) {
                fault = "the gzip stream is damaged";
            } else if (code == Z_BUF_ERROR) {
                fault = "the gzip stream ends early";
            }
        }
        break;
    }
    gzclose(in);
    return fault;
}

struct ArchiveFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

}  // namespace

uint64_t unpack_budget(uint64_t unpacked_bytes) {
    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
    const uint64_t tenth = unpacked_bytes / 10;
    const uint64_t extra = unpacked_bytes > most - tenth ? most : unpacked_bytes + tenth;
    return std::max<uint64_t>(extra, 1048576);
}

GalleryError runtime_save_error(std::string_view system_message) {
    return GalleryIo{"Couldn't save the runtime: " + std::string(system_message)};
}

bool is_escaping_entry_name(std::string_view name) {
    if (name.starts_with('/') || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || (name.size() >= 2 && name[1] == ':')) {
        return true;
    }
    for (size_t start = 0; start <= name.size();) {
        const size_t slash = name.find('/', start);
        const size_t end = slash == std::string_view::npos ? name.size() : slash;
        if (name.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::expected<std::optional<std::string>, GalleryError> map_package_entry(
    const std::vector<UnpackedFile>& unpacked, const bundle::Package& package,
    std::string_view name, std::vector<bool>& matched) {
    if (name.size() > 1 && name.starts_with("./")) {
        name.remove_prefix(2);
    }
    matched.resize(package.extract.size(), false);
    std::optional<std::string> candidate;
    for (size_t i = 0; i < package.extract.size(); ++i) {
        if (auto destination = bundle::extract_destination(package.extract[i], name)) {
            matched[i] = true;
            if (!candidate) {
                candidate = std::move(*destination);
            }
        }
    }
    if (is_escaping_entry_name(name)) {
        return std::unexpected(outside(package, name));
    }
    if (!candidate) {
        return std::optional<std::string>();
    }
    if (auto checked = bundle::check_package_entry_name(*candidate); !checked) {
        return std::unexpected(unsafe(checked.error().detail));
    }
    for (const UnpackedFile& file : unpacked) {
        if (equal_ignoring_ascii_case(file.path, *candidate)) {
            return std::unexpected(
                unsafe("two files in " + package.name + " land at " + *candidate));
        }
    }
    return candidate;
}

std::expected<void, GalleryError> unpack_package(const bundle::Package& package,
                                                 const std::filesystem::path& download,
                                                 const std::filesystem::path& staging,
                                                 RuntimeUnpacking& unpacking,
                                                 const std::atomic<bool>& cancelled) {
    const auto kind = bundle::archive_kind(package.url);
    if (!kind) {
        return std::unexpected(GalleryOther{package.url + " isn't a package Studio unpacks"});
    }
    Fd staging_fd(::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (staging_fd.fd < 0) {
        return std::unexpected(runtime_save_error(system_text(errno)));
    }
    if (::access(download.c_str(), R_OK) != 0) {
        return std::unexpected(runtime_save_error(system_text(errno)));
    }
    if (*kind == bundle::ArchiveKind::tar_gz) {
        if (auto fault = gzip_stream_fault(download)) {
            return std::unexpected(unsafe(package_label(package) + ": " + *fault));
        }
    }
    const std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
    archive* a = reader.get();
    const bool zip = *kind == bundle::ArchiveKind::zip;
    if (zip) {
        archive_read_support_format_zip_seekable(a);
    } else {
        archive_read_support_filter_gzip(a);
        archive_read_support_format_tar(a);
        archive_read_support_format_gnutar(a);
    }
    if (archive_read_open_filename(a, download.c_str(), gzip_read_chunk) != ARCHIVE_OK) {
        if (zip) {
            return std::unexpected(unsafe(package_label(package) + " isn't a readable package (" +
                                          archive_text(a) + ")"));
        }
        return std::unexpected(unsafe(package_label(package) + ": " + archive_text(a)));
    }
    Unpacker unpacker(package, unpacking, cancelled, staging_fd.fd);
    std::vector<bool> matched(package.extract.size(), false);
    bool first = true;
    for (;;) {
        archive_entry* entry = nullptr;
        const int read = archive_read_next_header(a, &entry);
        if (read == ARCHIVE_EOF) {
            break;
        }
        if (read < ARCHIVE_WARN) {
            if (zip && first) {
                return std::unexpected(unsafe(package_label(package) +
                                              " isn't a readable package (" + archive_text(a) +
                                              ")"));
            }
            return std::unexpected(unsafe(package_label(package) + ": " + archive_text(a)));
        }
        first = false;
        const char* raw_name = archive_entry_pathname(entry);
        const std::string stored = raw_name != nullptr ? raw_name : "";
        const mode_t type = archive_entry_filetype(entry);
        const bool folder =
            zip ? stored.ends_with('/') || stored.ends_with('\\') : type == AE_IFDIR;
        if (folder) {
            std::string_view checked = stored;
            if (!zip && checked.size() > 1 && checked.starts_with("./")) {
                checked.remove_prefix(2);
            }
            if (is_escaping_entry_name(checked)) {
                return std::unexpected(outside(package, stored));
            }
            continue;
        }
        auto destination = map_package_entry(unpacking.files, package, stored, matched);
        if (!destination) {
            return std::unexpected(std::move(destination.error()));
        }
        if (!*destination) {
            continue;
        }
        // Regular files only: a hard link is stored as a regular file that names another.
        const bool regular = type == AE_IFREG && archive_entry_hardlink(entry) == nullptr &&
                             archive_entry_symlink(entry) == nullptr &&
                             archive_entry_sparse_count(entry) == 0;
        if (!regular) {
            if (zip && type == AE_IFLNK) {
                return std::unexpected(
                    unsafe(**destination + " in " + package.name + " is a link, not a file"));
            }
            return std::unexpected(
                unsafe(**destination + " in " + package.name + " is a link or device, not a file"));
        }
        if (auto copied = unpacker.copy(a, **destination); !copied) {
            return std::unexpected(std::move(copied.error()));
        }
    }
    for (size_t i = 0; i < matched.size(); ++i) {
        if (!matched[i]) {
            return std::unexpected(GalleryOther{
                package_label(package) + " has no file matching \"" + package.extract[i].from +
                "\": the pinned package isn't what the plugin expects"});
        }
    }
    return {};
}

}  // namespace tandra
