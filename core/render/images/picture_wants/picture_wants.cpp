#include "render/images/picture_wants/picture_wants.h"

#include <algorithm>
#include <map>

#include "model/records/values/property_bag.h"
#include "model/state/model_queries.h"
#include "render/images/stills/still_budget.h"

namespace tandra::render {
namespace {

void add_masks(PictureWants& wants, const std::vector<Filter>& filters, bool in_view) {
    for (const Filter& filter : filters) {
        if (!filter.enabled || filter.type_id != "tandra.filter.mask") {
            continue;
        }
        const auto* file = property_if<ValueKind::path>(filter.props, "file");
        if (file == nullptr || file->text.empty()) {
            continue;
        }
        wants.all_wanted.insert(file->text);
        wants.read_ahead.insert(file->text);
        if (in_view) {
            wants.on_air_now.insert(file->text);
        }
    }
}

}  // namespace

PictureWants picture_wants(const ModelState& snapshot, const PictureSources& sources,
                           std::map<Uuid, std::string>& last_shown) {
    PictureWants wants;
    PathSet random_files, picked_files;
    for (const auto& [id, source] : snapshot.sources) {
        const bool in_view = sources.in_view && sources.in_view(id);
        if (source->type_id == "tandra.image") {
            const std::optional<std::string> picked =
                sources.pick_image_file ? sources.pick_image_file(*source) : std::nullopt;
            if (switch_property(source->props, "random_pick").value_or(false) &&
                sources.image_files_of) {
                const std::vector<std::string> files = sources.image_files_of(*source);
                for (const std::string& file : files) {
                    wants.all_wanted.insert(file);
                    wants.image_files.insert(file);
                    random_files.insert(file);
                }
                const auto at = picked ? std::find(files.begin(), files.end(), *picked) : files.end();
                const size_t from = at == files.end() ? 0 : static_cast<size_t>(at - files.begin());
                for (const std::string& file : random_pick_prefetch(files, from)) {
                    wants.read_ahead.insert(file);
                }
            }
            if (picked) {
                picked_files.insert(*picked);
                wants.all_wanted.insert(*picked);
                wants.image_files.insert(*picked);
                if (in_view) {
                    wants.on_air_now.insert(*picked);
                    wants.image_files_on_air.insert(*picked);
                }
            }
        } else if (source->type_id == "tandra.input_overlay") {
            // The atlas is named as a text or, as the file picker stores it, a path.
            std::optional<std::string_view> texture = text_property(source->props, "texture");
            if (const PropertyPath* path = property_if<ValueKind::path>(source->props, "texture")) {
                texture = path->text;
            }
            if (texture) {
                wants.all_wanted.insert(std::string(*texture));
                if (in_view) {
                    wants.on_air_now.insert(std::string(*texture));
                }
            }
        }
    }
    // A follower in view shows the pictures of the image sources it follows.
    for (const FollowList& list : follow_lists(snapshot)) {
        if (!(sources.in_view && sources.in_view(list.node)) || !sources.pick_image_file) {
            continue;
        }
        for (const Uuid& id : expand_follow_list(snapshot, list.listed, sources.scene_sources_now)) {
            const Uuid target = source_link_target(snapshot, id).value_or(id);
            const auto* followed = snapshot.sources.find(target);
            if (followed == nullptr || (*followed)->type_id != "tandra.image") {
                continue;
            }
            if (const std::optional<std::string> picked = sources.pick_image_file(**followed)) {
                wants.on_air_now.insert(*picked);
            }
        }
    }
    for (const auto& [id, source] : snapshot.sources) {
        add_masks(wants, source->filters, sources.in_view && sources.in_view(id));
    }
    for (const auto& [id, scene] : snapshot.scenes) {
        add_masks(wants, scene->filters, sources.in_view && sources.in_view(id));
    }
    for (const std::string& wipe : sources.wipe_pictures) {
        wants.all_wanted.insert(wipe);
        wants.read_ahead.insert(wipe);
    }
    for (const std::string& picture : sources.running_transition_pictures) {
        wants.all_wanted.insert(picture);
        wants.on_air_now.insert(picture);
    }

    std::erase_if(last_shown, [&](const auto& e) { return snapshot.sources.find(e.first) == nullptr; });
    auto stored = [&](const std::string& path) { return sources.in_store && sources.in_store(path); };
    for (const auto& [id, source] : snapshot.sources) {
        const std::optional<SlideshowAt> at =
            sources.slideshow ? sources.slideshow(*source) : std::nullopt;
        if (!at) {
            continue;
        }
        wants.all_wanted.insert(at->first);
        wants.slideshow_files_seen.insert(at->first);
        const auto last = last_shown.find(id);
        if (last != last_shown.end()) {
            wants.all_wanted.insert(last->second);
            wants.slideshow_files_seen.insert(last->second);
        }
        if (!(sources.in_view && sources.in_view(id))) {
            continue;
        }
        wants.slideshow_files_seen.insert(at->current);
        wants.all_wanted.insert(at->current);
        wants.all_wanted.insert(at->next);
        const std::string& fallback = last != last_shown.end() ? last->second : at->first;
        if (stored(at->current) || !stored(fallback) || sources.screenshot) {
            wants.on_air_now.insert(at->current);
        } else {
            wants.slideshow_upcoming.insert(at->current);
        }
        wants.slideshow_upcoming.insert(at->next);
        if (stored(at->current)) {
            last_shown[id] = at->current;
        }
        if (!at->has_size) {
            wants.on_air_now.insert(at->first);
        }
    }
    for (const std::string& file : random_files) {
        if (!picked_files.contains(file) && !wants.read_ahead.contains(file) &&
            !wants.on_air_now.contains(file) && !wants.slideshow_upcoming.contains(file)) {
            wants.kept_only.insert(file);
        }
    }
    return wants;
}

bool evictable(const PictureWants& wants, const std::string& path) {
    return !wants.on_air_now.contains(path) && !wants.slideshow_upcoming.contains(path);
}

}  // namespace tandra::render
