#pragma once
// Gathering a collection's media for export: every file a walk of the collection document names
// is packed once through the package writer and its path replaced by the entry's name; a folder
// named in a source's file list becomes a numbered folder entry ("folders/1"...); the files that
// could not be packed are listed with every place that uses them. One collector serves one export
// (a backup walks each of its collections with it, changing the label prefix before each).

#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "bundle/media/media_walk.h"
#include "bundle/package/package_writer.h"

namespace tandra::bundle {

struct LeftOutFile {
    std::string label;  // the label prefix, then the place's label
    std::string name;   // the safe file name of the path
    LeftOutReason reason = LeftOutReason::missing;

    friend bool operator==(const LeftOutFile&, const LeftOutFile&) = default;
};

class MediaCollector {
public:
    // keep_paths: a file left out keeps its path in the document (a backup), instead of
    // "missing/" and its safe name.
    MediaCollector(PackageWriter& writer, bool keep_paths);

    void set_label_prefix(std::string prefix) { label_prefix_ = std::move(prefix); }

    // The export's visitor: packs the file (or the folder's files) and replaces the path.
    std::expected<void, PackageError> collect_media(const MediaPlace& place, std::string& path);
    MediaVisitor visitor();

    // Lists the file at the place (once per label and name) and gives the document's new text.
    std::string note_left_out(const MediaPlace& place, std::string_view path, LeftOutReason reason);

    const std::vector<LeftOutFile>& left_out() const { return left_out_; }
    const std::map<std::string, MediaFolder>& folders() const { return folders_; }
    // The manifest's "left_out" records.
    std::vector<LeftOut> left_out_records() const;

private:
    using Outcome = std::variant<std::monostate, LeftOutReason>;  // packed, or why not
    struct Done {
        std::string replacement;
        Outcome outcome;
    };
    std::expected<void, PackageError> collect_folder(const MediaPlace& place, std::string& path);

    PackageWriter* writer_;
    bool keep_paths_;
    std::string label_prefix_;
    std::vector<LeftOutFile> left_out_;
    std::unordered_map<std::string, Done> done_;
    std::map<std::string, MediaFolder> folders_;
};

}  // namespace tandra::bundle
