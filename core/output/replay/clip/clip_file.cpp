#include "output/replay/clip/clip_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "base/free_file_name.h"
#include "base/unicode.h"
#include "output/errors/output_log.h"

namespace tandra::output {

namespace {

constexpr int most_tries = 64;

std::string unique_part() {
    static std::atomic<uint64_t> made{0};
    thread_local std::mt19937_64 bits{std::random_device{}()};
    return fmt::format("{:x}{:08x}", made.fetch_add(1), static_cast<uint32_t>(bits()));
}

std::string system_text(int code) {
    return std::generic_category().message(code);
}

// The folder's entries are on disk once its own data is.
std::expected<void, std::string> flush_folder(const std::filesystem::path& folder) {
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    const int descriptor = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::unexpected(system_text(errno));
    }
    const int flushed = ::fsync(descriptor);
    const int code = errno;
    ::close(descriptor);
    if (flushed != 0 && code != EINVAL) {  // some file systems can't flush a folder
        return std::unexpected(system_text(code));
    }
    return {};
}

}  // namespace

std::string clip_file_stem(const std::filesystem::path& destination) {
    const std::string name = destination.filename().string();
    const bool usable = !name.empty() && name != "." && name != ".." && is_valid_utf8(name);
    return "." + (usable ? name : std::string("replay.mp4"));
}

std::expected<ClipFile, std::string> ClipFile::create_beside(
    const std::filesystem::path& destination) {
    const std::filesystem::path folder = destination.parent_path();
    const std::string stem = clip_file_stem(destination);
    int code = EEXIST;
    for (int attempt = 0; attempt < most_tries && code == EEXIST; ++attempt) {
        std::filesystem::path candidate = folder / (stem + "." + unique_part() + ".part");
        const int descriptor =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor >= 0) {
            return ClipFile(descriptor, std::move(candidate));
        }
        code = errno;
    }
    return std::unexpected(system_text(code));
}

ClipFile::ClipFile(ClipFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {
    other.path_.clear();
}

ClipFile::~ClipFile() {
    discard();
}

void ClipFile::discard() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        path_.clear();
    }
}

std::expected<std::filesystem::path, std::string> ClipFile::move_to_free_name(
    const std::filesystem::path& destination) {
    if (::fsync(descriptor_) != 0) {
        const int code = errno;
        discard();
        return std::unexpected(system_text(code));
    }
    const int closed = ::close(std::exchange(descriptor_, -1));
    if (closed != 0 && errno != EINTR) {
        const int code = errno;
        discard();
        return std::unexpected(system_text(code));
    }
    auto moved = move_to_free_file_name(path_, destination.parent_path(),
                                        destination.stem().string(),
                                        destination.extension().string());
    if (!moved) {
        discard();
        return std::unexpected(std::move(moved).error());
    }
    path_.clear();
    // The clip is complete at its name now; a folder that can't be flushed only leaves the new
    // name less certain to survive a crash, which the log says.
    if (auto flushed = flush_folder(destination.parent_path()); !flushed) {
        log_output_line(
            fmt::format("[tandra-record] the folder of {} couldn't be flushed to disk: {}",
                        moved->string(), flushed.error()));
    }
    return moved;
}

}  // namespace tandra::output
