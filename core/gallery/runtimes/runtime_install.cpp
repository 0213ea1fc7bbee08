#include "gallery/runtimes/runtime_install.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <limits>
#include <system_error>

#include "bundle/names/safe_file_name.h"
#include "gallery/runtimes/runtime_unpack.h"

namespace tandra {
namespace {

constexpr uint64_t most = std::numeric_limits<uint64_t>::max();

uint64_t saturating_add(uint64_t a, uint64_t b) {
    return a > most - b ? most : a + b;
}

// Removes the staging folder and the download files unless disarmed.
class CleanUp {
  public:
    explicit CleanUp(std::vector<std::filesystem::path> paths) : paths_(std::move(paths)) {}
    ~CleanUp() {
        if (!armed_) {
            return;
        }
        for (const auto& path : paths_) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    CleanUp(const CleanUp&) = delete;
    CleanUp& operator=(const CleanUp&) = delete;
    void disarm() { armed_ = false; }

  private:
    std::vector<std::filesystem::path> paths_;
    bool armed_ = true;
};

std::expected<void, GalleryError> write_new_file(const std::filesystem::path& path,
                                                 std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(
            runtime_save_error(std::error_code(errno, std::generic_category()).message()));
    }
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            const int failure = errno;
            ::close(fd);
            return std::unexpected(
                runtime_save_error(std::error_code(failure, std::generic_category()).message()));
        }
        at += static_cast<size_t>(put);
    }
    const bool flushed = ::fsync(fd) == 0;
    const int failure = errno;
    ::close(fd);
    if (!flushed) {
        return std::unexpected(
            runtime_save_error(std::error_code(failure, std::generic_category()).message()));
    }
    return {};
}

}  // namespace

std::optional<uint64_t> free_disk_bytes(const std::filesystem::path& path) {
    std::filesystem::path at = path;
    std::error_code error;
    while (!at.empty() && !std::filesystem::exists(at, error)) {
        if (at == at.parent_path()) {
            return std::nullopt;
        }
        at = at.parent_path();
    }
    struct statvfs facts {};
    if (at.empty() || ::statvfs(at.c_str(), &facts) != 0) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(facts.f_bavail) * static_cast<uint64_t>(facts.f_frsize);
}

std::expected<Receipt, GalleryError> install_runtime(const std::filesystem::path& plugins_folder,
                                                     const RuntimeInstall& install,
                                                     const std::string& user_agent,
                                                     RuntimeProgress& progress) {
    progress.set_phase("checking", "");
    if (!is_runtime_id(install.runtime)) {
        return std::unexpected(GalleryOther{"\"" + install.runtime + "\" isn't a runtime id"});
    }
    const auto& packages = install.asset.packages;
    const std::string key = runtime_terms_key(packages, install.license_texts);
    const auto accepted_at =
        find_acceptance(plugins_folder, install.plugin_id, install.runtime, key);
    if (!accepted_at) {
        return std::unexpected(GalleryTerms{"The licenses for " + install.plugin_name + "'s " +
                                            install.runtime + " runtime haven't been accepted."});
    }
    for (const bundle::Package& package : packages) {
        if (!is_allowed_runtime_address(package.url)) {
            return std::unexpected(GalleryNotHttps{package.url});
        }
    }
    const std::filesystem::path folder = runtime_folder(plugins_folder, install.plugin_id);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return std::unexpected(runtime_save_error(error.message()));
    }
    const std::string set_aside = "." + install.runtime + ".old-";
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (it->path().filename().string().starts_with(set_aside)) {
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }

    uint64_t sum = 0;
    for (const bundle::Package& package : packages) {
        sum = saturating_add(sum, package.bytes);
    }
    const uint64_t unpacked = install.asset.unpacked_bytes;
    const uint64_t extra = saturating_add(unpacked, unpacked / 10);
    const uint64_t needed = saturating_add(sum, extra);
    if (const auto free = free_disk_bytes(folder); free && *free < needed) {
        return std::unexpected(GalleryNoSpace{needed, *free});
    }

    const std::filesystem::path staging = folder / ("." + install.runtime + ".new");
    std::filesystem::remove_all(staging, error);
    if (error) {
        return std::unexpected(runtime_save_error(error.message()));
    }
    std::vector<std::filesystem::path> downloads;
    for (size_t i = 0; i < packages.size(); ++i) {
        downloads.push_back(folder / ("." + install.runtime + "." + std::to_string(i) + ".part"));
    }
    std::vector<std::filesystem::path> transient = downloads;
    transient.push_back(staging);
    CleanUp clean_up(transient);

    progress.done = 0;
    progress.total = sum;
    for (size_t i = 0; i < packages.size(); ++i) {
        if (auto got = download_runtime_package(packages[i], downloads[i], user_agent, progress);
            !got) {
            return std::unexpected(std::move(got.error()));
        }
    }

    progress.set_phase("unpacking", "");
    std::filesystem::create_directories(staging, error);
    if (error) {
        return std::unexpected(runtime_save_error(error.message()));
    }
    RuntimeUnpacking unpacking{unpack_budget(unpacked), 0, {}};
    for (size_t i = 0; i < packages.size(); ++i) {
        if (auto done =
                unpack_package(packages[i], downloads[i], staging, unpacking, progress.cancelled);
            !done) {
            return std::unexpected(std::move(done.error()));
        }
        std::error_code ignored;
        std::filesystem::remove(downloads[i], ignored);
    }

    const std::filesystem::path licenses = staging / "LICENSES";
    std::filesystem::create_directories(licenses, error);
    if (error) {
        return std::unexpected(runtime_save_error(error.message()));
    }
    for (size_t i = 0; i < packages.size(); ++i) {
        const std::filesystem::path file =
            licenses / bundle::safe_file_name(packages[i].license.text);
        if (std::filesystem::exists(file, error)) {
            continue;  // the first package's text wins
        }
        const std::string_view text =
            i < install.license_texts.size() ? std::string_view(install.license_texts[i]) : "";
        if (auto written = write_new_file(file, text); !written) {
            return std::unexpected(std::move(written.error()));
        }
    }

    Receipt receipt;
    receipt.plugin = install.plugin_id;
    receipt.plugin_version = install.plugin_version;
    receipt.runtime = install.runtime;
    receipt.platform = std::string(runtime_platform);
    receipt.key = key;
    receipt.accepted_at = *accepted_at;
    receipt.installed_at = now_rfc3339();
    receipt.packages = receipt_packages(packages);
    receipt.files = receipt_files(unpacking.files);
    if (auto written = write_new_file(staging / "VERSION.json", write_receipt_json(receipt));
        !written) {
        return std::unexpected(std::move(written.error()));
    }
    if (progress.cancelled.load()) {
        return std::unexpected(GalleryCancelled{});
    }

    const std::filesystem::path target = folder / install.runtime;
    std::optional<std::filesystem::path> old;
    if (std::filesystem::exists(target, error)) {
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        old = folder / (set_aside + std::to_string(nanoseconds));
        std::filesystem::rename(target, *old, error);
        if (error) {
            return std::unexpected(runtime_save_error(error.message()));
        }
    }
    std::filesystem::rename(staging, target, error);
    if (error) {
        if (old) {
            std::error_code ignored;
            std::filesystem::rename(*old, target, ignored);
        }
        return std::unexpected(runtime_save_error(error.message()));
    }
    clean_up.disarm();
    if (old) {
        std::error_code ignored;
        std::filesystem::remove_all(*old, ignored);
    }
    progress.set_phase("done", "");
    return receipt;
}

}  // namespace tandra
