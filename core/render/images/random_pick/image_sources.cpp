#include "render/images/random_pick/image_sources.h"

#include <algorithm>

#include "render/sources/slideshows/slideshow.h"

namespace tandra::render {

namespace {

std::optional<std::string> single_file(const PropertyBag& props) {
    std::string_view text;
    if (const PropertyText* t = property_if<ValueKind::text>(props, "file")) {
        text = t->text;
    } else if (const PropertyPath* p = property_if<ValueKind::path>(props, "file")) {
        text = p->text;
    }
    if (text.empty()) {
        return std::nullopt;
    }
    return std::string(text);
}

}  // namespace

bool image_random_pick_enabled(const Source& source) {
    if (source.type_id != image_source_type) {
        return false;
    }
    const bool* on = property_if<ValueKind::bool_>(source.props, "random_pick");
    return on != nullptr && *on;
}

std::vector<std::string> image_files(const Source& source, FolderListings& folders) {
    std::vector<std::string> out;
    if (std::optional<std::string> file = single_file(source.props)) {
        out.push_back(std::move(*file));
    }
    const std::vector<std::string> expanded =
        folders.expand_file_list(slideshow_file_entries(source.props), slideshow_extensions);
    for (const std::string& entry : expanded) {
        if (std::ranges::find(out, entry) == out.end()) {
            out.push_back(entry);
        }
    }
    return out;
}

std::vector<std::string> image_source_files(const Source& source, FolderListings& folders) {
    if (image_random_pick_enabled(source)) {
        return image_files(source, folders);
    }
    std::vector<std::string> out;
    if (std::optional<std::string> file = single_file(source.props)) {
        out.push_back(std::move(*file));
    }
    return out;
}

std::optional<std::string> pick_image_file(const Source& source, FolderListings& folders,
                                           RandomPickTable& table, int64_t now_ms) {
    if (!image_random_pick_enabled(source)) {
        return single_file(source.props);
    }
    const std::vector<std::string> files = image_files(source, folders);
    return table.pick(source.id, files, std::max<int64_t>(now_ms, 0));
}

void random_pick_on_show(const Source& source, FolderListings& folders, RandomPickTable& table,
                         int64_t now_ms) {
    if (!image_random_pick_enabled(source)) {
        return;
    }
    const std::vector<std::string> files = image_files(source, folders);
    table.on_show(source.id, files, now_ms);
}

void random_pick_on_hide(const Source& source, RandomPickTable& table) {
    if (image_random_pick_enabled(source)) {
        table.on_hide(source.id);
    }
}

}  // namespace tandra::render
