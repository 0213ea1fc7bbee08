#include "bundle/plugin_package/plugin_install.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <vector>

#include "base/unicode.h"
#include "bundle/package/package_kinds.h"
#include "bundle/package/trusted_keys.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

PackageError install_message(std::string text) {
    return package_fault(PackageFault::message, std::move(text));
}

PackageError last_io_fault() {
    return io_fault(errno == 0 ? EIO : errno);
}

// The lock on a plug-in folder's ".lock" file, held while the object lives.
class FolderLock {
public:
    static std::expected<FolderLock, PackageError> take(const fs::path& folder) {
        const int fd = ::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            return std::unexpected(last_io_fault());
        }
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const PackageError error = last_io_fault();
                ::close(fd);
                return std::unexpected(error);
            }
        }
        return FolderLock(fd);
    }
    FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FolderLock& operator=(FolderLock&&) = delete;
    ~FolderLock() {
        if (fd_ >= 0) {
            ::close(fd_);  // closing lets go of the lock
        }
    }

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

std::optional<std::string> install_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::expected<void, PackageError> flush_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(last_io_fault());
    }
    const int done = ::fsync(fd);
    const PackageError error = last_io_fault();
    ::close(fd);
    if (done != 0) {
        return std::unexpected(error);
    }
    return {};
}

std::expected<void, PackageError> write_new_file(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return std::unexpected(last_io_fault());
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote < 0) {
            const PackageError error = last_io_fault();
            ::close(fd);
            return std::unexpected(error);
        }
        written += static_cast<size_t>(wrote);
    }
    if (::fsync(fd) != 0) {
        const PackageError error = last_io_fault();
        ::close(fd);
        return std::unexpected(error);
    }
    if (::close(fd) != 0) {
        return std::unexpected(last_io_fault());
    }
    return {};
}

bool exists_here(const fs::path& path) {
    std::error_code code;
    return fs::symlink_status(path, code).type() != fs::file_type::not_found && !code;
}

void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

uint64_t nanoseconds_now() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

std::optional<std::string> current_version(const fs::path& folder) {
    auto text = install_text(folder / "current");
    if (!text) {
        return std::nullopt;
    }
    std::string trimmed(trim_white_space(*text));
    return trimmed.empty() ? std::nullopt : std::optional(std::move(trimmed));
}

void sweep(const fs::path& folder, const std::string& version, const std::optional<std::string>& previous,
           const std::optional<std::string>& in_use, const fs::path& staging) {
    std::error_code code;
    fs::directory_iterator entries(folder, code);
    if (code) {
        return;
    }
    std::vector<fs::path> doomed;
    for (const auto& entry : entries) {
        std::error_code status_code;
        if (entry.symlink_status(status_code).type() != fs::file_type::directory || status_code) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        if (name == version || (previous && name == *previous) || (in_use && name == *in_use)) {
            continue;
        }
        if (name.starts_with(".install-") || name.starts_with(".old-")) {
            if (entry.path() != staging) {
                doomed.push_back(entry.path());
            }
            continue;
        }
        if (!name.starts_with(".")) {
            doomed.push_back(entry.path());
        }
    }
    for (const fs::path& path : doomed) {
        remove_quietly(path);
    }
}

}  // namespace

std::array<uint64_t, 3> parse_version_triple(std::string_view text) {
    text = text.substr(0, text.find_first_of("-+"));
    std::array<uint64_t, 3> triple{0, 0, 0};
    for (size_t part = 0; part < 3; ++part) {
        const size_t dot = text.find('.');
        const std::string_view piece = text.substr(0, dot);
        uint64_t number = 0;
        const auto [end, fault] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        triple[part] = !piece.empty() && fault == std::errc{} && end == piece.data() + piece.size() ? number : 0;
        if (dot == std::string_view::npos) {
            break;
        }
        text.remove_prefix(dot + 1);
    }
    return triple;
}

namespace {

std::mutex& loaded_versions_lock() {
    static std::mutex lock;
    return lock;
}

LoadedPluginVersions& loaded_versions() {
    static LoadedPluginVersions answer;
    return answer;
}

}  // namespace

std::optional<std::string> loaded_plugin_version(std::string_view id) {
    LoadedPluginVersions answer;
    {
        std::lock_guard guard(loaded_versions_lock());
        answer = loaded_versions();
    }
    return answer ? answer(id) : std::nullopt;
}

void set_loaded_plugin_versions(LoadedPluginVersions answer) {
    std::lock_guard guard(loaded_versions_lock());
    loaded_versions() = std::move(answer);
}

std::expected<void, PackageError> write_file_atomically(const fs::path& path, std::string_view bytes) {
    fs::path part = path;
    part.replace_extension("part");
    if (auto written = write_new_file(part, bytes); !written) {
        return written;
    }
    if (::rename(part.c_str(), path.c_str()) != 0) {
        return std::unexpected(last_io_fault());
    }
    return flush_folder(path.parent_path());
}

std::expected<void, PackageError> unpack_into(OpenedPackage& package, const fs::path& folder) {
    std::error_code code;
    for (const Entry& entry : package.manifest.contents) {
        const fs::path target = folder / entry.path;
        fs::create_directories(target.parent_path(), code);
        if (code) {
            return std::unexpected(io_fault(code.value()));
        }
        if (auto unpacked = unpack_entry(package, entry.path, target); !unpacked) {
            return unpacked;
        }
    }
    if (auto written = write_new_file(folder / "manifest.json", package.manifest_bytes); !written) {
        return written;
    }
    if (package.signature_bytes) {
        if (auto written = write_new_file(folder / "signature.ed25519", *package.signature_bytes); !written) {
            return written;
        }
    }
    if (package.countersignature_bytes) {
        if (auto written = write_new_file(folder / "countersignature.ed25519", *package.countersignature_bytes);
            !written) {
            return written;
        }
    }
    return flush_folder(folder);
}

std::expected<InstalledPlugin, PackageError> install_plugin(const fs::path& package_path, const fs::path& root,
                                                            std::optional<std::string> in_use,
                                                            const InstallSeam& seam) {
    const auto go_on = [&](InstallStep step) { return !seam || seam(step); };
    const auto stopped = [] { return std::unexpected(install_message("the installation was stopped")); };
    auto package = open_package(package_path, PackageType::plugin);
    if (!package) {
        return std::unexpected(std::move(package.error()));
    }
    auto value = read_json_entry(*package, "plugin.json");
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    auto manifest = check_plugin_json(*value, [&](std::string_view name) { return package_lists(*package, name); });
    if (!manifest) {
        return std::unexpected(std::move(manifest.error()));
    }
    if (auto refusal = check_runs_here(*manifest)) {
        return std::unexpected(install_message(std::move(*refusal)));
    }
    if (auto whole = check_all_listed(*package); !whole) {
        return std::unexpected(std::move(whole.error()));
    }
    auto folder = plugin_folder(root, manifest->id);
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    std::error_code code;
    fs::create_directories(*folder, code);
    if (code) {
        return std::unexpected(io_fault(code.value()));
    }
    auto lock = FolderLock::take(*folder);
    if (!lock) {
        return std::unexpected(std::move(lock.error()));
    }
    const std::string& version = manifest->version;
    const fs::path staging = *folder / (".install-" + std::to_string(nanoseconds_now()));
    fs::create_directory(staging, code);
    if (code) {
        return std::unexpected(io_fault(code.value()));
    }
    if (!go_on(InstallStep::staged)) {
        return stopped();
    }
    if (auto unpacked = unpack_into(*package, staging); !unpacked) {
        remove_quietly(staging);
        return std::unexpected(std::move(unpacked.error()));
    }
    if (!go_on(InstallStep::unpacked)) {
        return stopped();
    }
    const std::optional<std::string> previous = current_version(*folder);
    const fs::path target = *folder / version;
    if (exists_here(target)) {
        // The new folder and the one it replaces change places in one step, so "current" never
        // names a missing or half-made folder; the old one, now under the staging name, goes after.
        if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
            const PackageError error = last_io_fault();
            remove_quietly(staging);
            return std::unexpected(install_message("version " + version +
                                           " is in use and can't be replaced until its plugin restarts (" +
                                           package_error_text(error) + ")"));
        }
        if (auto flushed = flush_folder(*folder); !flushed) {
            return std::unexpected(std::move(flushed.error()));
        }
        if (!go_on(InstallStep::moved_in)) {
            return stopped();
        }
        remove_quietly(staging);
        if (!go_on(InstallStep::old_removed)) {
            return stopped();
        }
    } else {
        if (::rename(staging.c_str(), target.c_str()) != 0) {
            return std::unexpected(last_io_fault());
        }
        if (auto flushed = flush_folder(*folder); !flushed) {
            return std::unexpected(std::move(flushed.error()));
        }
        if (!go_on(InstallStep::moved_in) || !go_on(InstallStep::old_removed)) {
            return stopped();
        }
    }
    if (auto written = write_file_atomically(*folder / "current", version); !written) {
        return std::unexpected(std::move(written.error()));
    }
    if (!go_on(InstallStep::current_written)) {
        return stopped();
    }
    const std::optional<std::string> replaced =
        previous && *previous != version ? previous : std::nullopt;
    sweep(*folder, version, previous, in_use, staging);
    if (!go_on(InstallStep::swept)) {
        return stopped();
    }
    auto installed = read_installed_plugin(root, manifest->id);
    if (!installed) {
        return std::unexpected(std::move(installed.error()));
    }
    installed->replaced = replaced;
    return installed;
}

std::expected<bool, PackageError> uninstall_plugin(const fs::path& root, std::string_view id) {
    auto folder = plugin_folder(root, id);
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    if (!exists_here(*folder)) {
        return false;
    }
    std::error_code code;
    fs::remove_all(*folder, code);
    if (code) {
        return std::unexpected(io_fault(code.value()));
    }
    return true;
}

std::expected<bool, PackageError> roll_back_plugin(const fs::path& root, std::string_view id) {
    auto folder = plugin_folder(root, id);
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    if (!exists_here(*folder)) {
        return false;
    }
    auto lock = FolderLock::take(*folder);
    if (!lock) {
        return std::unexpected(std::move(lock.error()));
    }
    const std::string current = current_version(*folder).value_or("");
    std::error_code code;
    fs::directory_iterator entries(*folder, code);
    if (code) {
        return false;
    }
    std::vector<std::string> candidates;
    for (const auto& entry : entries) {
        std::error_code status_code;
        const std::string name = entry.path().filename().string();
        if (entry.symlink_status(status_code).type() == fs::file_type::directory && !status_code &&
            !name.starts_with(".") && name != current && is_valid_version(name)) {
            candidates.push_back(name);
        }
    }
    if (candidates.empty()) {
        return false;
    }
    std::ranges::stable_sort(candidates, {}, [](const std::string& name) { return parse_version_triple(name); });
    const std::string& chosen = candidates.back();
    if (auto checked = check_installed_version(*folder / chosen, id, chosen); !checked) {
        return std::unexpected(std::move(checked.error()));
    }
    if (auto written = write_file_atomically(*folder / "current", chosen); !written) {
        return std::unexpected(std::move(written.error()));
    }
    return true;
}

}  // namespace tandra::bundle
