#include "bundle/media/media_restorer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ranges>

#include "base/unicode.h"
#include "base/uuid.h"
#include "bundle/names/free_names.h"
#include "bundle/names/safe_file_name.h"
#include "bundle/package/package_writer.h"

namespace tandra::bundle {
namespace {

constexpr uint64_t most_numbered_names = 100'000;

std::string path_text(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    if (is_valid_utf8(bytes)) {
        return bytes;
    }
    std::string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(bytes, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Whether `name` in the folder is a regular file (a link is not followed) holding `digest`.
bool holds_content(int folder_fd, const std::string& name, std::string_view digest) {
    const int fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::expected<std::string, int> sum = std::unexpected(0);
    if (regular) {
        sum = hash_open_file(fd);
    }
    ::close(fd);
    if (!sum || sum->size() != digest.size()) {
        return false;
    }
    for (size_t i = 0; i < digest.size(); ++i) {
        const char want = digest[i] >= 'A' && digest[i] <= 'F' ? char(digest[i] - 'A' + 'a') : digest[i];
        if ((*sum)[i] != want) {
            return false;
        }
    }
    return true;
}

}  // namespace

MediaRestorer::MediaRestorer(OpenedPackage& package, std::filesystem::path media_folder,
                             std::filesystem::path base_folder, bool keep_outside)
    : package_(&package),
      media_folder_(std::move(media_folder)),
      base_folder_(std::move(base_folder)),
      keep_outside_(keep_outside) {}

MediaVisitor MediaRestorer::visitor() {
    return [this](const MediaPlace& place, std::string& text) { return restore_media(place, text); };
}

std::filesystem::path MediaRestorer::destination_of(const MediaPlace& place) const {
    if (place.owner) {
        if (const std::optional<Uuid> owner = parse_uuid_opt(*place.owner)) {
            return base_folder_ / "libraries" / uuid_text(*owner);
        }
    }
    return media_folder_;
}

std::expected<void, PackageError> MediaRestorer::restore_media(const MediaPlace& place,
                                                               std::string& text) {
    if (text.starts_with("media/")) {
        const std::string wanted = text.substr(text.rfind('/') + 1);
        const std::filesystem::path file = TRY(extract_entry(text, destination_of(place), wanted));
        text = path_text(file);
        return {};
    }
    if (text.starts_with("folders/")) {
        text = path_text(TRY(restore_folder(text)));
        return {};
    }
    if (text.starts_with("missing/")) {
        text = path_text(destination_of(place) / safe_file_name(text.substr(8)));
        return {};
    }
    if (keep_outside_) {
        return {};
    }
    const std::string name = safe_file_name(text);
    warnings_.push_back(place.label + " pointed outside the file (" + name +
                        "); it was left unset as a missing file");
    text = path_text(media_folder_ / name);
    return {};
}

std::expected<std::filesystem::path, PackageError> MediaRestorer::restore_folder(
    const std::string& reference) {
    auto described = package_->manifest.folders.find(reference);
    if (described == package_->manifest.folders.end()) {
        return std::unexpected(
            package_fault(PackageFault::message, reference + " isn't described in the manifest"));
    }
    const MediaFolder& folder = described->second;
    TRY(create_folder_tracked(media_folder_));
    // Made with mkdir, which never takes a name another entry (or another import) holds.
    auto made = create_free_folder(media_folder_, safe_file_name(folder.name), Numbering::bracketed);
    if (!made) {
        return std::unexpected(io_fault(made.error()));
    }
    const std::filesystem::path candidate = *made;
    created_folders_.push_back(candidate);
    for (const FolderFile& file : folder.files) {
        TRY(extract_entry(file.media, candidate, safe_file_name(file.name)));
    }
    return candidate;
}

std::expected<std::filesystem::path, PackageError> MediaRestorer::extract_entry(
    std::string_view entry, const std::filesystem::path& folder, std::string_view wanted) {
    const auto key = std::pair{std::string(entry), folder.lexically_normal().string()};
    if (auto known = extracted_.find(key); known != extracted_.end()) {
        return known->second;
    }
    auto listed = package_->listed.find(key.first);
    if (listed == package_->listed.end()) {
        return std::unexpected(
            package_fault(PackageFault::message, key.first + " isn't in this file"));
    }
    const Entry& facts = listed->second.entry;
    TRY(create_folder_tracked(folder));
    const Descriptor folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder_fd.get() < 0) {
        return std::unexpected(io_fault(errno));
    }
    for (uint64_t n = 1;; ++n) {
        if (n > most_numbered_names) {
            return std::unexpected(io_fault(EEXIST));
        }
        const std::string name = numbered_name(wanted, n, Numbering::bracketed_in_the_stem);
        struct stat info;
        if (::fstatat(folder_fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            auto written = unpack_entry_at(*package_, key.first, folder_fd.get(), name);
            if (!written && written.error().fault == PackageFault::exists) {
                continue;  // taken in between: the next name
            }
            if (!written) {
                return std::unexpected(std::move(written.error()));
            }
            const std::filesystem::path path = folder / name;
            created_files_.push_back(path);
            ++files_written_;
            bytes_written_ += facts.bytes;
            extracted_.emplace(key, path);
            return path;
        }
        if (S_ISREG(info.st_mode) && holds_content(folder_fd.get(), name, facts.sha256)) {
            const std::filesystem::path path = folder / name;
            extracted_.emplace(key, path);
            return path;
        }
    }
}

std::expected<void, PackageError> MediaRestorer::create_folder_tracked(
    const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
        struct stat info;
        if (::lstat(at.c_str(), &info) == 0) {
            break;
        }
        missing.push_back(at);
        if (at == at.parent_path()) {
            break;
        }
    }
    std::vector<std::filesystem::path> made;
    for (const std::filesystem::path& path : std::views::reverse(missing)) {
        if (::mkdir(path.c_str(), 0755) == 0) {
            made.push_back(path);
        } else if (errno != EEXIST) {  // one made in between is not this import's
            const int code = errno;
            for (const std::filesystem::path& undone : std::views::reverse(made)) {
                ::rmdir(undone.c_str());
            }
            return std::unexpected(io_fault(code));
        }
    }
    created_folders_.insert(created_folders_.end(), made.begin(), made.end());
    return {};
}

void MediaRestorer::undo_restore() {
    for (const std::filesystem::path& file : std::views::reverse(created_files_)) {
        ::unlink(file.c_str());
    }
    created_files_.clear();
    for (const std::filesystem::path& folder : std::views::reverse(created_folders_)) {
        ::rmdir(folder.c_str());
    }
    created_folders_.clear();
}

}  // namespace tandra::bundle
