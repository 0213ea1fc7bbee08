// The container is read by libzip, opened with its consistency check so that every local header
// must agree with the central directory (other tools read the local headers). libzip hands names
// back raw, so every name passes the entry-name check here before anything else looks at it.

#include "bundle/package/opened_package.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <limits>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/hex_bytes.h"
#include "base/unicode.h"
#include "bundle/package/entry_name.h"
#include "bundle/package/stored_names.h"
#include "bundle/records/values/bundle_reading.h"

namespace tandra::bundle {
namespace {

PackageError from_zip_error(zip_error_t* error) {
    if (zip_error_code_zip(error) == ZIP_ER_CRC) {
        return package_fault(PackageFault::io, "Invalid checksum");  // the data read is damaged
    }
    if (zip_error_system_type(error) == ZIP_ET_SYS) {
        return io_fault(zip_error_code_system(error));
    }
    return package_fault(PackageFault::not_a_bundle, zip_error_strerror(error));
}

PackageError from_zip_code(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    PackageError out = from_zip_error(&error);
    zip_error_fini(&error);
    return out;
}

std::string quoted(std::string_view name, std::string_view rest) {
    return "\"" + std::string(name) + "\"" + std::string(rest);
}

bool is_reserved(std::string_view name) {
    return name == manifest_entry || name == signature_entry || name == countersignature_entry;
}

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Unpacks entry `index` in pieces of at most 1 MiB, at most `most` bytes; each piece goes to
// `piece` and, when given, to `digest`. Gives the count read, which may be `most` + 1 only when
// the entry holds more.
std::expected<uint64_t, PackageError> unpack_pieces(
    zip* archive, uint64_t index, uint64_t most, EVP_MD_CTX* digest,
    const std::function<std::expected<void, PackageError>(std::span<const char>)>& piece) {
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file) {
        return std::unexpected(from_zip_error(zip_get_error(archive)));
    }
    std::vector<char> buffer(entry_piece);
    uint64_t count = 0;
    while (count <= most) {
        const uint64_t want = std::min<uint64_t>(buffer.size(), most + 1 - count);
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), want);
        if (got < 0) {
            return std::unexpected(from_zip_error(zip_file_get_error(file.get())));
        }
        if (got == 0) {
            break;
        }
        count += static_cast<uint64_t>(got);
        if (count > most) {
            break;
        }
        const std::span<const char> bytes(buffer.data(), static_cast<size_t>(got));
        if (digest != nullptr) {
            EVP_DigestUpdate(digest, bytes.data(), bytes.size());
        }
        TRY(piece(bytes));
    }
    return count;
}

bool same_digest_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool is_hex_digest(std::string_view text) {
    if (text.size() != 64) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// Unpacks a listed entry with its size and digest checked; without a bound of its own.
std::expected<void, PackageError> checked_unpack(
    OpenedPackage& package, const ListedFile& listed,
    const std::function<std::expected<void, PackageError>(std::span<const char>)>& piece) {
    std::unique_ptr<EVP_MD_CTX, DigestFree> digest(EVP_MD_CTX_new());
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
        return std::unexpected(package_fault(PackageFault::message, "SHA-256 is unavailable"));
    }
    const std::string& name = listed.entry.path;
    const uint64_t count =
        TRY(unpack_pieces(package.archive.get(), listed.index, listed.entry.bytes, digest.get(),
                          piece));
    // More bytes than listed is a change like any other: the entry is named alone.
    if (count > listed.entry.bytes) {
        return std::unexpected(package_fault(PackageFault::changed, name));
    }
    std::array<uint8_t, 32> sum{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest.get(), sum.data(), &length);
    if (count != listed.entry.bytes || !same_digest_text(hex_lower(sum), listed.entry.sha256)) {
        return std::unexpected(package_fault(PackageFault::changed, name));
    }
    return {};
}

std::expected<const ListedFile*, PackageError> find_listed(const OpenedPackage& package,
                                                           std::string_view name) {
    auto found = package.listed.find(std::string(name));
    if (found == package.listed.end()) {
        return std::unexpected(
            package_fault(PackageFault::message, std::string(name) + " isn't in this file"));
    }
    return &found->second;
}

struct ArchiveEntry {
    uint64_t index = 0;
    uint64_t size = 0;
};

// Steps after the archive is open: entries, manifest, kind, listing, limits.
std::expected<void, PackageError> prove(OpenedPackage& package, std::optional<PackageType> kind,
                                        std::span<const Ed25519PublicKey> trusted) {
    zip* archive = package.archive.get();
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) {
        return std::unexpected(from_zip_error(zip_get_error(archive)));
    }
    if (static_cast<uint64_t>(count) > most_archive_entries) {
        return std::unexpected(
            package_fault(PackageFault::too_large, std::to_string(count) + " files inside"));
    }
    std::unordered_map<std::string, ArchiveEntry> entries;
    std::vector<std::string> files;  // archive order
    std::unordered_set<std::string> composed_names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const uint64_t index = static_cast<uint64_t>(i);
        const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        if (raw == nullptr) {
            return std::unexpected(from_zip_error(zip_get_error(archive)));
        }
        const std::string name = raw;
        if (!is_valid_utf8(name)) {
            return std::unexpected(
                package_fault(PackageFault::unsafe, "an entry's name isn't valid text"));
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0) {
            return std::unexpected(from_zip_error(zip_get_error(archive)));
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            return std::unexpected(package_fault(PackageFault::unsafe, quoted(name, " is encrypted")));
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
            return std::unexpected(from_zip_error(zip_get_error(archive)));
        }
        if (system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK) {
            return std::unexpected(
                package_fault(PackageFault::unsafe, quoted(name, " is a link to somewhere else")));
        }
        if (name.ends_with('/') || name.ends_with('\\')) {
            std::string_view folder = name;
            while (folder.ends_with('/')) {
                folder.remove_suffix(1);
            }
            TRY(check_package_entry_name(folder));
            continue;
        }
        TRY(check_package_entry_name(name));
        if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) {
            return std::unexpected(package_fault(
                PackageFault::unsafe, quoted(name, " is packed in a way Studio doesn't read")));
        }
        // Two spellings of one name in Unicode (composed and decomposed) are one file on a
        // system that normalises names, so they count as the same name.
        if (!entries.emplace(name, ArchiveEntry{index, stat.size}).second ||
            !composed_names.insert(to_nfc(name)).second) {
            return std::unexpected(
                package_fault(PackageFault::unsafe, quoted(name, " is in the file twice")));
        }
        files.push_back(name);
    }

    auto manifest_at = entries.find(std::string(manifest_entry));
    if (manifest_at == entries.end()) {
        return std::unexpected(missing_manifest_error());
    }
    if (manifest_at->second.size > largest_manifest) {
        return std::unexpected(package_fault(PackageFault::too_large, "the manifest"));
    }
    package.manifest_bytes =
        TRY(read_entry_exact(archive, manifest_at->second.index, manifest_at->second.size));
    ReadManifest read = TRY(parse_manifest(package.manifest_bytes));
    package.manifest = std::move(read.manifest);
    package.upgraded_from = read.upgraded_from;
    const PackageType found = package.manifest.type;
    if (kind && *kind != found) {
        PackageError error = package_fault(PackageFault::wrong_kind, std::string(kind_word(found)));
        error.other = std::string(kind_word(*kind));
        return std::unexpected(std::move(error));
    }
    const KindLimits limits = kind_limits(found);
    const std::string word(kind_word(found));
    if (files.size() > limits.most_files) {
        return std::unexpected(package_fault(
            PackageFault::too_large, std::to_string(files.size()) + " files inside; a " + word +
                                         " may hold " + std::to_string(limits.most_files)));
    }
    uint64_t total = 0;
    for (const Entry& entry : package.manifest.contents) {
        const std::string& path = entry.path;
        TRY(check_package_entry_name(path));
        if (is_reserved(path)) {
            return std::unexpected(
                package_fault(PackageFault::bad_manifest, path + " can't list itself"));
        }
        auto at = entries.find(path);
        if (at == entries.end()) {
            return std::unexpected(package_fault(PackageFault::bad_manifest,
                                                 "it lists " + path + " but that file isn't there"));
        }
        if (at->second.size != entry.bytes) {
            return std::unexpected(package_fault(
                PackageFault::changed, path + " is " + std::to_string(at->second.size) +
                                           " bytes, the manifest says " +
                                           std::to_string(entry.bytes)));
        }
        if (entry.bytes > limits.largest_file) {
            return std::unexpected(
                package_fault(PackageFault::too_large, path + " is larger than a " + word + " may hold"));
        }
        if (path.ends_with(".json") && entry.bytes > limits.largest_json) {
            return std::unexpected(package_fault(PackageFault::too_large, path));
        }
        if (!is_hex_digest(entry.sha256)) {
            return std::unexpected(
                package_fault(PackageFault::bad_manifest, path + " has no proper fingerprint"));
        }
        total = entry.bytes > std::numeric_limits<uint64_t>::max() - total
                    ? std::numeric_limits<uint64_t>::max()
                    : total + entry.bytes;
        if (!package.listed.emplace(path, ListedFile{at->second.index, entry}).second) {
            return std::unexpected(
                package_fault(PackageFault::bad_manifest, "it lists " + path + " twice"));
        }
    }
    if (total > limits.largest_total) {
        return std::unexpected(package_fault(
            PackageFault::too_large, std::to_string(total) + " bytes unpacked; a " + word +
                                         " may hold " + std::to_string(limits.largest_total)));
    }
    for (const std::string& name : files) {
        if (!is_reserved(name) && !package.listed.contains(name)) {
            return std::unexpected(package_fault(
                PackageFault::unsafe, quoted(name, " is in the file but not in its manifest")));
        }
    }
    const std::string main_file(main_document_of(found));
    if (!package.listed.contains(main_file)) {
        return std::unexpected(
            package_fault(PackageFault::bad_manifest, "a " + word + " needs its " + main_file));
    }
    if (package.manifest.thumbnail && !package.listed.contains(*package.manifest.thumbnail)) {
        return std::unexpected(package_fault(
            PackageFault::bad_manifest, "its thumbnail " + *package.manifest.thumbnail + " isn't listed"));
    }
    for (const auto& [key, folder] : package.manifest.folders) {
        for (const FolderFile& file : folder.files) {
            if (!package.listed.contains(file.media)) {
                return std::unexpected(package_fault(
                    PackageFault::bad_manifest,
                    "the folder " + folder.name + " lists " + file.media + ", which isn't there"));
            }
        }
    }
    for (auto [name, slot] : {std::pair{signature_entry, &package.signature_bytes},
                              std::pair{countersignature_entry, &package.countersignature_bytes}}) {
        auto at = entries.find(std::string(name));
        if (at == entries.end()) {
            continue;
        }
        if (at->second.size > largest_signature_file) {
            return std::unexpected(package_fault(PackageFault::bad_signature));
        }
        *slot = TRY(read_entry_exact(archive, at->second.index, at->second.size));
    }
    if (package.countersignature_bytes && !package.signature_bytes) {
        return std::unexpected(package_fault(PackageFault::bad_signature));
    }
    if (package.signature_bytes) {
        auto state = verify_signature(package.manifest_bytes, *package.signature_bytes, trusted);
        if (!state) {
            return std::unexpected(package_fault(PackageFault::bad_signature));
        }
        package.signature = std::move(*state);
    }
    if (package.countersignature_bytes) {
        auto counter = verify_countersignature(package.manifest_bytes, *package.signature_bytes,
                                               *package.countersignature_bytes, trusted);
        if (!counter) {
            return std::unexpected(package_fault(PackageFault::bad_signature));
        }
        if (counter->trusted_key) {
            package.signature.developer_key = std::move(package.signature.key);
            package.signature.key = std::move(*counter->trusted_key);
            package.signature.signing = Signing::listed;
        }
    }
    package.limits = limits;
    return {};
}

// Reads of an open file at an offset, for the stored-name check.
ArchiveBytes file_bytes(int fd) {
    return [fd](uint64_t offset, uint64_t size) -> std::optional<std::string> {
        std::string out(size, '\0');
        size_t have = 0;
        while (have < out.size()) {
            const ssize_t got = ::pread(fd, out.data() + have, out.size() - have,
                                        static_cast<off_t>(offset + have));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return std::nullopt;
            }
            have += static_cast<size_t>(got);
        }
        return out;
    };
}

// libzip's consistency check refuses a name given twice without naming it: the archive is then
// read without that check, only to find the name the refusal reports.
template <typename Opening>
std::expected<OpenedPackage, PackageError> with_names_twice_named(const Opening& opening) {
    auto checked = opening(ZIP_CHECKCONS);
    if (checked || checked.error() != from_zip_code(ZIP_ER_EXISTS)) {
        return checked;
    }
    auto unchecked = opening(0);
    if (!unchecked && unchecked.error().fault == PackageFault::unsafe) {
        return unchecked;
    }
    return checked;
}

}  // namespace

void ZipCloser::operator()(zip* archive) const { zip_discard(archive); }

std::expected<std::string, PackageError> read_entry_exact(zip* archive, uint64_t index,
                                                         uint64_t size) {
    std::string out;
    const uint64_t count = TRY(unpack_pieces(archive, index, size, nullptr,
                                             [&](std::span<const char> piece)
                                                 -> std::expected<void, PackageError> {
                                                 out.append(piece.data(), piece.size());
                                                 return {};
                                             }));
    if (count != size) {
        return std::unexpected(
            package_fault(PackageFault::too_large, "an entry unpacks to more than it says"));
    }
    return out;
}

std::expected<OpenedPackage, PackageError> open_package(const std::filesystem::path& path,
                                                        std::optional<PackageType> kind,
                                                        std::span<const Ed25519PublicKey> trusted) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        return std::unexpected(io_fault(errno));
    }
    if (S_ISREG(info.st_mode)) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return std::unexpected(io_fault(errno));
        }
        auto names = check_stored_names(static_cast<uint64_t>(info.st_size), file_bytes(fd));
        ::close(fd);
        TRY(names);
    }
    const auto opening = [&](int flags) -> std::expected<OpenedPackage, PackageError> {
        int code = 0;
        zip* archive = zip_open(path.c_str(), ZIP_RDONLY | flags, &code);
        if (archive == nullptr) {
            return std::unexpected(from_zip_code(code));
        }
        OpenedPackage package;
        package.path = path.string();
        package.archive.reset(archive);
        package.size = static_cast<uint64_t>(info.st_size);
        TRY(prove(package, kind, trusted));
        return package;
    };
    return with_names_twice_named(opening);
}

std::expected<OpenedPackage, PackageError> open_package_bytes(
    std::string bytes, std::optional<PackageType> kind, std::span<const Ed25519PublicKey> trusted) {
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    TRY(check_stored_names(shared->size(),
                           [&](uint64_t offset, uint64_t size) -> std::optional<std::string> {
                               if (offset > shared->size() || shared->size() - offset < size) {
                                   return std::nullopt;
                               }
                               return shared->substr(offset, size);
                           }));
    const auto opening = [&](int flags) -> std::expected<OpenedPackage, PackageError> {
        OpenedPackage package;
        package.path = "(in memory)";
        package.bytes = shared;
        package.size = shared->size();
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(shared->data(), shared->size(), 0, &error);
        zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY | flags, &error) : nullptr;
        if (archive == nullptr) {
            if (source != nullptr) {
                zip_source_free(source);
            }
            PackageError out = from_zip_error(&error);
            zip_error_fini(&error);
            return std::unexpected(std::move(out));
        }
        zip_error_fini(&error);
        package.archive.reset(archive);
        TRY(prove(package, kind, trusted));
        return package;
    };
    return with_names_twice_named(opening);
}

std::expected<std::string, PackageError> read_listed_file(OpenedPackage& package,
                                                         std::string_view name) {
    const ListedFile* listed = TRY(find_listed(package, name));
    const uint64_t bound = name.ends_with(".json") ? package.limits.largest_json : largest_read_file;
    if (listed->entry.bytes > bound) {
        return std::unexpected(package_fault(PackageFault::too_large, std::string(name)));
    }
    std::string out;
    out.reserve(listed->entry.bytes);
    TRY(checked_unpack(package, *listed,
                       [&](std::span<const char> piece) -> std::expected<void, PackageError> {
                           out.append(piece.data(), piece.size());
                           return {};
                       }));
    return out;
}

std::expected<uint64_t, PackageError> stream_entry(OpenedPackage& package, std::string_view name,
                                                   const EntrySink& sink) {
    const ListedFile* listed = TRY(find_listed(package, name));
    TRY(checked_unpack(package, *listed,
                       [&](std::span<const char> piece) -> std::expected<void, PackageError> {
                           if (const int code = sink(piece); code != 0) {
                               return std::unexpected(io_fault(code));
                           }
                           return {};
                       }));
    return listed->entry.bytes;
}

std::expected<std::string, PackageError> read_leading_bytes(OpenedPackage& package,
                                                            std::string_view name, size_t count) {
    const ListedFile* listed = TRY(find_listed(package, name));
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(package.archive.get(), listed->index, 0));
    if (!file) {
        return std::unexpected(from_zip_error(zip_get_error(package.archive.get())));
    }
    std::string out(std::min<uint64_t>(count, listed->entry.bytes), '\0');
    size_t have = 0;
    while (have < out.size()) {
        const zip_int64_t got = zip_fread(file.get(), out.data() + have, out.size() - have);
        if (got < 0) {
            return std::unexpected(from_zip_error(zip_file_get_error(file.get())));
        }
        if (got == 0) {
            break;
        }
        have += static_cast<size_t>(got);
    }
    out.resize(have);
    return out;
}

std::expected<json::Value, PackageError> read_json_entry(OpenedPackage& package,
                                                         std::string_view name) {
    const std::string bytes = TRY(read_listed_file(package, name));
    auto value = parse_document(bytes);
    if (!value) {
        return std::unexpected(package_fault(
            PackageFault::message, std::string(name) + " isn't valid JSON: " + value.error().text()));
    }
    return std::move(*value);
}

std::expected<void, PackageError> check_all_listed(OpenedPackage& package) {
    for (const Entry& entry : package.manifest.contents) {
        const ListedFile* listed = TRY(find_listed(package, entry.path));
        TRY(checked_unpack(package, *listed,
                           [](std::span<const char>) -> std::expected<void, PackageError> {
                               return {};
                           }));
    }
    return {};
}

bool package_lists(const OpenedPackage& package, std::string_view name) {
    return package.listed.contains(std::string(name));
}

uint64_t listed_media_bytes(const OpenedPackage& package) {
    return media_entry_bytes(package.manifest.contents);
}

std::string sha256_hex(std::string_view bytes) {
    std::array<uint8_t, 32> sum{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), sum.data(), &length, EVP_sha256(), nullptr);
    return hex_lower(sum);
}

std::expected<void, PackageError> unpack_entry(OpenedPackage& package, std::string_view name,
                                               const std::filesystem::path& destination) {
    const std::filesystem::path folder =
        destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0) {
        // A listed name is checked first, so a name the package lacks says so.
        TRY(find_listed(package, name));
        return std::unexpected(io_fault(errno));
    }
    auto unpacked = unpack_entry_at(package, name, folder_fd, destination.filename().string());
    ::close(folder_fd);
    if (!unpacked && unpacked.error().fault == PackageFault::exists) {
        unpacked.error().detail = destination.string();
    }
    return unpacked;
}

std::expected<void, PackageError> unpack_entry_at(OpenedPackage& package, std::string_view name,
                                                  int folder_fd, std::string_view file_name) {
    const ListedFile* listed = TRY(find_listed(package, name));
    const std::string target(file_name);
    struct stat info;
    if (::fstatat(folder_fd, target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        return std::unexpected(package_fault(PackageFault::exists, target));
    }
    std::string temporary;
    int fd = -1;
    for (int attempt = 1; fd < 0; ++attempt) {
        temporary = "." + target + (attempt == 1 ? "" : "." + std::to_string(attempt)) + ".part";
        fd = ::openat(folder_fd, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
            return std::unexpected(io_fault(errno));
        }
    }
    std::string buffer;
    buffer.reserve(entry_piece);
    const auto flush = [&]() -> std::expected<void, PackageError> {
        size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t wrote = ::write(fd, buffer.data() + done, buffer.size() - done);
            if (wrote < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return std::unexpected(io_fault(errno));
            }
            done += static_cast<size_t>(wrote);
        }
        buffer.clear();
        return {};
    };
    auto written = checked_unpack(
        package, *listed, [&](std::span<const char> piece) -> std::expected<void, PackageError> {
            if (buffer.size() + piece.size() > entry_piece) {
                TRY(flush());
            }
            buffer.append(piece.data(), piece.size());
            return {};
        });
    if (written) {
        written = flush();
    }
    if (written && ::fsync(fd) != 0) {
        written = std::unexpected(io_fault(errno));
    }
    if (::close(fd) != 0 && written) {
        written = std::unexpected(io_fault(errno));
    }
    if (written && ::renameat2(folder_fd, temporary.c_str(), folder_fd, target.c_str(),
                               RENAME_NOREPLACE) != 0) {
        written = errno == EEXIST ? std::unexpected(package_fault(PackageFault::exists, target))
                                  : std::unexpected(io_fault(errno));
    }
    if (!written) {
        ::unlinkat(folder_fd, temporary.c_str(), 0);
        return written;
    }
    ::fsync(folder_fd);
    return {};
}

}  // namespace tandra::bundle
