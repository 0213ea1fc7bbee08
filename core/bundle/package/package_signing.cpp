// libzip stamps an entry it adds with the present time and recompresses a stored entry unless
// told its method, so each copied entry gets the source's method, time and attributes back; with
// ZIP_FL_COMPRESSED its compressed bytes and CRC are copied unchanged.

#include "bundle/package/package_signing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <memory>

#include "bundle/package/opened_package.h"

namespace tandra::bundle {
namespace {

PackageError archive_error(zip_error_t* error) {
    if (zip_error_system_type(error) == ZIP_ET_SYS) {
        return io_fault(zip_error_code_system(error));
    }
    return package_fault(PackageFault::message, zip_error_strerror(error));
}

struct Discard {
    void operator()(zip* archive) const { zip_discard(archive); }
};

// A new file ".<name>.signing" (or ".<name>.<n>.signing") beside the destination, never one that
// is there already.
std::expected<std::filesystem::path, PackageError> temporary_beside(
    const std::filesystem::path& destination) {
    const std::filesystem::path folder =
        destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
    const std::string name = destination.filename().string();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::filesystem::path path =
            folder / ("." + name + (attempt == 1 ? "" : "." + std::to_string(attempt)) + ".signing");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) {
            return std::unexpected(io_fault(errno));
        }
    }
    return std::unexpected(io_fault(EEXIST));
}

std::expected<void, PackageError> copy_entries(zip* from, zip* to, SigningMode mode) {
    const zip_int64_t count = zip_get_num_entries(from, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(from, index, ZIP_FL_ENC_RAW);
        if (raw == nullptr) {
            return std::unexpected(archive_error(zip_get_error(from)));
        }
        const std::string_view name = raw;
        if (name == countersignature_entry ||
            (mode == SigningMode::developer && name == signature_entry)) {
            continue;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_stat_index(from, index, ZIP_FL_ENC_RAW, &stat) != 0 ||
            zip_file_get_external_attributes(from, index, 0, &system, &attributes) != 0) {
            return std::unexpected(archive_error(zip_get_error(from)));
        }
        zip_source_t* source = zip_source_zip(to, from, index, ZIP_FL_COMPRESSED, 0, -1);
        if (source == nullptr) {
            return std::unexpected(archive_error(zip_get_error(to)));
        }
        const zip_int64_t added = zip_file_add(to, raw, source, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            zip_source_free(source);
            return std::unexpected(archive_error(zip_get_error(to)));
        }
        const auto at = static_cast<zip_uint64_t>(added);
        if (zip_set_file_compression(to, at, static_cast<zip_int32_t>(stat.comp_method), 0) != 0 ||
            zip_file_set_mtime(to, at, stat.mtime, 0) != 0 ||
            zip_file_set_external_attributes(to, at, 0, system, attributes) != 0) {
            return std::unexpected(archive_error(zip_get_error(to)));
        }
    }
    return {};
}

std::expected<void, PackageError> add_signature(zip* to, std::string_view name,
                                                const std::string& bytes) {
    zip_source_t* source = zip_source_buffer(to, bytes.data(), bytes.size(), 0);
    if (source == nullptr) {
        return std::unexpected(archive_error(zip_get_error(to)));
    }
    const zip_int64_t added = zip_file_add(to, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8);
    if (added < 0) {
        zip_source_free(source);
        return std::unexpected(archive_error(zip_get_error(to)));
    }
    const auto at = static_cast<zip_uint64_t>(added);
    if (zip_set_file_compression(to, at, ZIP_CM_STORE, 0) != 0 ||
        zip_file_set_dostime(to, at, 0, 0x0021, 0) != 0 ||
        zip_file_set_external_attributes(to, at, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0) {
        return std::unexpected(archive_error(zip_get_error(to)));
    }
    return {};
}

// Writes the signed archive into `temporary` and flushes it to the disk.
std::expected<void, PackageError> write_signed(const std::filesystem::path& source,
                                               const std::filesystem::path& temporary,
                                               std::string_view name, const std::string& signature,
                                               SigningMode mode) {
    int code = 0;
    std::unique_ptr<zip, Discard> from(zip_open(source.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!from) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        PackageError out = archive_error(&error);
        zip_error_fini(&error);
        return std::unexpected(std::move(out));
    }
    zip* to = zip_open(temporary.c_str(), ZIP_TRUNCATE, &code);
    if (to == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        PackageError out = archive_error(&error);
        zip_error_fini(&error);
        return std::unexpected(std::move(out));
    }
    auto written = copy_entries(from.get(), to, mode);
    if (written) {
        written = add_signature(to, name, signature);
    }
    if (!written) {
        zip_discard(to);
        return written;
    }
    // The source must stay open until the copy is closed: its entries are read then.
    if (zip_close(to) != 0) {
        PackageError out = archive_error(zip_get_error(to));
        zip_discard(to);
        return std::unexpected(std::move(out));
    }
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int failed = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        return std::unexpected(io_fault(failed));
    }
    ::close(fd);
    return {};
}

}  // namespace

std::expected<SignatureState, PackageError> sign_package(const std::filesystem::path& source,
                                                         const std::filesystem::path& destination,
                                                         const SigningKey& key, SigningMode mode) {
    const std::array<Ed25519PublicKey, 1> trusted{key.public_key};
    std::string signature;
    std::string_view name;
    {
        OpenedPackage opened = TRY(open_package(source, std::nullopt, trusted));
        if (mode == SigningMode::countersign) {
            if (!opened.signature_bytes) {
                return std::unexpected(package_fault(
                    PackageFault::message, "this file has no developer signature to countersign"));
            }
            signature = countersign_manifest(opened.manifest_bytes, *opened.signature_bytes, key);
            name = countersignature_entry;
        } else {
            signature = sign_manifest(opened.manifest_bytes, key);
            name = signature_entry;
        }
    }
    const std::filesystem::path temporary = TRY(temporary_beside(destination));
    auto state = [&]() -> std::expected<SignatureState, PackageError> {
        TRY(write_signed(source, temporary, name, signature, mode));
        OpenedPackage signed_package = TRY(open_package(temporary, std::nullopt, trusted));
        TRY(check_all_listed(signed_package));
        return signed_package.signature;
    }();
    if (!state) {
        ::unlink(temporary.c_str());
        return state;
    }
    if (::rename(temporary.c_str(), destination.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(io_fault(code));
    }
    const std::filesystem::path folder =
        destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return state;
}

}  // namespace tandra::bundle
