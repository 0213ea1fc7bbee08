#include "render/sources/clip_folders/clip_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "model/clip_wall/clip_wall_settings.h"
#include "render/sources/clip_walls/file_time.h"

namespace tandra::render {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t settle_ticks = 20'000'000;  // 2 s in 100-ns ticks

// Seconds and nanoseconds since 1970 as ticks since 1601; none before 1601.
std::optional<uint64_t> ticks_of(const timespec& time) {
    const int64_t ticks_1970 = int64_t{time.tv_sec} * 10'000'000 + time.tv_nsec / 100;
    const int64_t before_1970 = static_cast<int64_t>(clip_walls::file_time_1970);
    if (ticks_1970 < -before_1970) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(ticks_1970 + before_1970);
}

}  // namespace

uint64_t system_ticks_since_1601() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ticks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(now)
            .count();
    return static_cast<uint64_t>(ticks) + clip_walls::file_time_1970;
}

ClipFolderRead list_clip_folder(const std::string& folder) {
    ClipFolderRead out;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        out.error = fmt::format("can't read {} ({})", folder, error.message());
        return out;
    }
    for (const fs::directory_entry& entry : entries) {
        const std::string path = entry.path().string();
        if (!is_video_file(path)) {
            continue;
        }
        // The entry itself, not what a link points at: folders, links and anything else that is
        // not a plain file are left out, and so are empty files.
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
            continue;
        }
        ClipFolderFile file{path, static_cast<uint64_t>(info.st_size), ticks_of(info.st_mtim)};
        out.files.push_back(std::move(file));
    }
    std::ranges::sort(out.files, {}, &ClipFolderFile::path);
    return out;
}

std::vector<ClipFolderFile> settle_clip_files(SettlingMemory& memory,
                                              const std::vector<ClipFolderFile>& files,
                                              MonotonicTime now_mono, uint64_t now_wall_ticks) {
    std::set<std::string_view> listed;
    for (const ClipFolderFile& f : files) {
        listed.insert(f.path);
    }
    std::erase_if(memory, [&](const auto& entry) { return !listed.contains(entry.first); });

    std::vector<ClipFolderFile> out;
    for (const ClipFolderFile& f : files) {
        SettlingEntry& entry = memory[f.path];
        // A time in the future is never old.
        const bool old = f.modified && now_wall_ticks >= *f.modified &&
                         now_wall_ticks - *f.modified >= settle_ticks;
        const auto pending_rule = [&] {
            if (entry.pending && entry.pending->first.size == f.size &&
                entry.pending->first.modified == f.modified) {
                if (old || now_mono - entry.pending->second >= std::chrono::seconds(2)) {
                    entry.accepted = f;
                    entry.pending.reset();
                }
            } else {
                entry.pending = std::pair{f, now_mono};
            }
        };
        if (!entry.accepted) {
            if (old && !entry.pending) {
                entry.accepted = f;
            } else {
                pending_rule();
            }
        } else if (*entry.accepted == f) {
            entry.pending.reset();
        } else {
            pending_rule();
        }
        if (entry.accepted) {
            out.push_back(*entry.accepted);
        }
    }
    return out;
}

}  // namespace tandra::render
