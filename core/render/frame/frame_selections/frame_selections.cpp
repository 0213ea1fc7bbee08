#include "render/frame/frame_selections/frame_selections.h"

#include "model/sources/iso_recording.h"
#include "model/state/live_source_kinds.h"

namespace tandra::render {

namespace {

template <typename Keep>
UuidHashSet sources_where(const ModelState& snapshot, Keep keep) {
    UuidHashSet out;
    for (const auto& [id, source] : snapshot.sources) {
        if (keep(*source)) {
            out.insert(id);
        }
    }
    return out;
}

void add_freeze_filters(UuidHashSet& out, const std::vector<Filter>& filters) {
    for (const Filter& filter : filters) {
        if (filter.enabled && filter.type_id == freeze_filter_type_id) {
            out.insert(filter.id);
        }
    }
}

}  // namespace

UuidHashSet live_source_ids(const ModelState& snapshot) {
    return sources_where(snapshot, [](const Source& s) { return source_kind_is_live(s.type_id); });
}

UuidHashSet iso_record_source_ids(const ModelState& snapshot) {
    return sources_where(snapshot,
                         [](const Source& s) { return iso_recording_settings(s).iso_record; });
}

UuidHashSet media_source_ids(const ModelState& snapshot) {
    return sources_where(snapshot, [](const Source& s) { return s.type_id == media_type_id; });
}

UuidHashSet slideshow_source_ids(const ModelState& snapshot) {
    return sources_where(snapshot, [](const Source& s) { return s.type_id == slideshow_type_id; });
}

const Typing* current_typing_entry(const ModelState& snapshot, const Source& source) {
    const Typing* typing = snapshot.typing.find(source.id);
    if (typing == nullptr) {
        return nullptr;
    }
    const PropertyText* text = property_if<ValueKind::text>(source.props, "text");
    return text != nullptr && text->text == typing->text ? typing : nullptr;
}

UuidHashSet typing_text_source_ids(const ModelState& snapshot, int64_t now_ms) {
    return sources_where(snapshot, [&](const Source& s) {
        if (s.type_id != text_type_id) {
            return false;
        }
        const Typing* typing = current_typing_entry(snapshot, s);
        if (typing == nullptr) {
            return false;
        }
        // The end without wrapping: start + length, computed wide.
        const __int128 end = static_cast<__int128>(typing->started_ms) + typing->length_ms;
        return static_cast<__int128>(now_ms) < end;
    });
}

UuidHashSet freeze_filter_ids(const ModelState& snapshot) {
    UuidHashSet out;
    for (const auto& [id, source] : snapshot.sources) {
        add_freeze_filters(out, source->filters);
    }
    for (const auto& [id, scene] : snapshot.scenes) {
        add_freeze_filters(out, scene->filters);
    }
    return out;
}

UuidHashSet looked_source_ids(const ModelState& snapshot) {
    UuidHashSet out;
    for (const auto& [id, scene] : snapshot.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                const auto* shown = std::get_if<item_contents::Source>(&item.content);
                if (item.look && shown != nullptr) {
                    out.insert(shown->source);
                }
            }
        }
    }
    return out;
}

UuidHashSet keep_existing_source_ids(UuidHashSet candidates, const ModelState& snapshot) {
    UuidHashSet out;
    for (const Uuid& id : candidates) {
        if (snapshot.sources.contains(id)) {
            out.insert(id);
        }
    }
    return out;
}

bool levels_active(std::span<const std::optional<std::span<const float>>> series) {
    for (const std::optional<std::span<const float>>& values : series) {
        if (!values) {
            continue;
        }
        for (const float v : *values) {
            if (v > 0.001f) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace tandra::render
