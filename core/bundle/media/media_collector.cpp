#include "bundle/media/media_collector.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "bundle/names/orderings.h"
#include "bundle/package/folder_scans.h"
#include "bundle/names/safe_file_name.h"

namespace tandra::bundle {
namespace {

// The files of a folder (not of its sub-folders) that are visible plain files, in the order the
// folder's files are packed in.
std::expected<std::vector<std::filesystem::path>, PackageError> visible_files(
    const std::filesystem::path& folder) {
    auto listed = visible_files_of_folder(folder);
    if (!listed) {
        return std::unexpected(io_fault(listed.error()));
    }
    std::vector<std::filesystem::path> files = std::move(*listed);
    std::stable_sort(files.begin(), files.end(), folder_file_order);
    return files;
}

// A real folder: not a link to one.
bool is_real_folder(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

MediaCollector::MediaCollector(PackageWriter& writer, bool keep_paths)
    : writer_(&writer), keep_paths_(keep_paths) {}

MediaVisitor MediaCollector::visitor() {
    return [this](const MediaPlace& place, std::string& path) { return collect_media(place, path); };
}

std::string MediaCollector::note_left_out(const MediaPlace& place, std::string_view path,
                                          LeftOutReason reason) {
    std::string name = safe_file_name(path);
    std::string label = label_prefix_ + place.label;
    const bool listed = std::ranges::any_of(left_out_, [&](const LeftOutFile& file) {
        return file.label == label && file.name == name;
    });
    if (!listed) {
        left_out_.push_back(LeftOutFile{std::move(label), name, reason});
    }
    return keep_paths_ ? std::string(path) : "missing/" + name;
}

std::expected<void, PackageError> MediaCollector::collect_media(const MediaPlace& place,
                                                                std::string& path) {
    if (auto known = done_.find(path); known != done_.end()) {
        const Done done = known->second;
        if (const LeftOutReason* reason = std::get_if<LeftOutReason>(&done.outcome)) {
            note_left_out(place, path, *reason);
        }
        path = done.replacement;
        return {};
    }
    if (place.in_list && is_real_folder(path)) {
        return collect_folder(place, path);
    }
    const auto packed = TRY(writer_->add_media(path));
    Done done;
    if (const std::string* entry = std::get_if<std::string>(&packed)) {
        done = Done{*entry, std::monostate{}};
    } else {
        const LeftOutReason reason = std::get<LeftOutReason>(packed);
        done = Done{note_left_out(place, path, reason), reason};
    }
    done_.emplace(path, done);
    path = done.replacement;
    return {};
}

std::expected<void, PackageError> MediaCollector::collect_folder(const MediaPlace& place,
                                                                 std::string& path) {
    const std::vector<std::filesystem::path> files = TRY(visible_files(path));
    const std::string folder_name = safe_file_name(path);
    MediaFolder folder{folder_name, {}};
    const MediaPlace file_place{place.label + " (folder " + folder_name + ")", place.owner, true};
    for (const std::filesystem::path& file : files) {
        const auto packed = TRY(writer_->add_media(file));
        if (const std::string* entry = std::get_if<std::string>(&packed)) {
            folder.files.push_back(FolderFile{safe_file_name(file.string()), *entry});
        } else {
            note_left_out(file_place, file.string(), std::get<LeftOutReason>(packed));
        }
    }
    std::string entry = "folders/" + std::to_string(folders_.size() + 1);
    folders_.emplace(entry, std::move(folder));
    done_.emplace(path, Done{entry, std::monostate{}});
    path = std::move(entry);
    return {};
}

std::vector<LeftOut> MediaCollector::left_out_records() const {
    std::vector<LeftOut> out;
    out.reserve(left_out_.size());
    for (const LeftOutFile& file : left_out_) {
        out.push_back(LeftOut{file.label, file.name, file.reason});
    }
    return out;
}

}  // namespace tandra::bundle
